"use strict";
const { isFirefox } = require("./browser.js");

// A key by its puppeteer name, in either browser: WebDriver BiDi, which drives Firefox,
// knows the space bar only by its character.
const bidiKeyNames = { Space: " " };
function pressKey(page, name) {
  return page.keyboard.press(isFirefox ? (bidiKeyNames[name] || name) : name);
}

// Driving the game's page on its test clock: opened at a given time of day, the game
// waits at every idle point for the test's steps; a key pressed while it waits arrives
// at once, each on its own, with the clock where it stands.
// `prepare`, if given, runs in the page before any of its scripts.
async function openGame(browser, siteUrl, start = "12:00:00", prepare = null) {
  const page = await browser.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(`${siteUrl}index.html?test-clock&start=${start}`);
  await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.state.waitingAt !== null,
                             { timeout: 20000 });
  return { page, errors };
}

// The tick the game waits at, after moving the clock on to `tick`.
async function stepTo(page, tick) {
  const now = await page.evaluate(() => window.lunarHopper.state.waitingAt);
  if (tick <= now) return now;
  return page.evaluate((n) => window.lunarHopper.step(n), tick - now);
}

const screenText = (page) => page.evaluate(() => window.lunarHopper.screenText());

// A keydown the browser's input machinery cannot make: a key with Num Lock or Caps
// Lock on (the page reads them with getModifierState).
function dispatchKey(page, init) {
  return page.evaluate((keyInit) => {
    window.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, ...keyInit }));
  }, init);
}

// Plays a script: each step { tick, press } presses a key (a puppeteer key name) or
// { tick, dispatch } dispatches one while the clock waits to move into that tick, where
// it arrives as the next separate arrival (simKeys names them so); each tick in `look`
// takes the screen as the clock leaves it. Returns { tick: text }.
async function play(page, script, look) {
  const moments = [...new Set([...script.map((s) => s.tick - 1), ...look])].sort((a, b) => a - b);
  const screens = {};
  for (const moment of moments) {
    await stepTo(page, moment);
    if (look.includes(moment)) screens[moment] = await screenText(page);
    for (const step of script.filter((s) => s.tick - 1 === moment)) {
      if (step.press) await pressKey(page, step.press);
      if (step.dispatch) await dispatchKey(page, step.dispatch);
    }
  }
  return screens;
}

// The simulator's --keys for a script that play() plays: the keys of one step of the
// clock are its separate arrivals, in order (TICK.N:KEY).
function simKeys(script) {
  const arrivals = {};
  return script.map((step) => {
    const moment = step.tick - 1;
    arrivals[moment] = (arrivals[moment] || 0) + 1;
    return `${moment}.${arrivals[moment]}:${step.sim}`;
  });
}

module.exports = { openGame, stepTo, screenText, dispatchKey, play, pressKey, simKeys };
