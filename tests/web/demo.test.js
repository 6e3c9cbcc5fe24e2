"use strict";
// Demos in the page: every session is recorded in the window's demo format and kept in
// the browser's storage as the last session; downloaded, the simulator replays it to the
// page's pictures cell for cell; chosen on the page, it replays there (the player's
// keys ignored, Escape leaves); a file that is no demo is refused in one line.
const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { simulator, useBrowserAndSite } = require("./browser.js");
const { openGame, play, pressKey, screenText, stepTo } = require("./game_page.js");

// The simulator's screens of a demo file as the clock leaves each tick asked for.
function simulatorReplay(demoFile, ticks) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lh-replay-"));
  try {
    const args = ["--demo", demoFile];
    for (const tick of ticks) args.push("--screen", `${tick}:${path.join(dir, `${tick}.txt`)}`);
    execFileSync(simulator, args);
    return Object.fromEntries(ticks.map((tick) =>
      [tick, fs.readFileSync(path.join(dir, `${tick}.txt`), "utf8")]));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The file the download button hands the browser, caught as the page makes it.
async function downloadedDemo(page) {
  return page.evaluate(async () => {
    const made = [];
    const createObjectURL = URL.createObjectURL;
    URL.createObjectURL = (blob) => { made.push(blob); return createObjectURL(blob); };
    document.getElementById("download-demo").click();
    URL.createObjectURL = createObjectURL;
    return made.length === 1 ? made[0].text() : null;
  });
}

describe("demos in the page", { timeout: 240000 }, () => {
  const shared = useBrowserAndSite();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lh-demo-"));
  const demoFile = path.join(dir, "last-session.demo");
  const look = [30, 62, 90, 125];
  let sessionScreens = null;

  test("a session is kept, downloaded, and replays in the simulator cell for cell", async () => {
    const { page, errors } = await openGame(shared.browser, shared.site.url, "09:15:30");
    // Flown with the keypad and the cursor block, paused once; Escape ends it.
    sessionScreens = await play(page, [
      { tick: 25, press: "Space" }, { tick: 50, press: "Numpad4" }, { tick: 51, press: "Numpad4" },
      { tick: 60, press: "ArrowRight" }, { tick: 80, press: "Numpad2" },
      { tick: 100, press: "Numpad6" }, { tick: 110, press: "Numpad8" },
    ], look);
    await pressKey(page, "Pause");
    await pressKey(page, "Space");  // resumes, unseen by the game
    await page.evaluate(() => window.lunarHopper.waiting());
    await stepTo(page, 130);
    await pressKey(page, "Escape");
    await page.evaluate(() => window.lunarHopper.step(1));
    await page.waitForFunction(() => window.lunarHopper.state.ended === 0);
    const kept = await page.evaluate(() => localStorage.getItem("lunar-hopper.last-session"));
    assert.match(kept, /^lunar-hopper-demo 1\n/);
    assert.match(kept, /\npause \d+\.\d+\n/);
    assert.match(kept, /\nend \d+\n$/);
    assert.equal(await downloadedDemo(page), kept);
    fs.writeFileSync(demoFile, kept);
    const replayed = simulatorReplay(demoFile, look);
    for (const tick of look) assert.equal(replayed[tick], sessionScreens[tick], `tick ${tick}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a demo chosen on the page replays there; keys are ignored, Escape leaves", async () => {
    assert.ok(sessionScreens, "the session of the test before");
    const { page, errors } = await openGame(shared.browser, shared.site.url, "12:00:00");
    const chooser = await page.$("#replay-file");
    await chooser.uploadFile(demoFile);
    // The game that ran is asked to quit; the replay starts at the demo's start.
    await page.waitForFunction(() => window.lunarHopper.state.replaying &&
                                     window.lunarHopper.state.waitingAt === 0);
    const screens = {};
    for (const tick of look) {
      await stepTo(page, tick);
      screens[tick] = await screenText(page);
      await pressKey(page, "Numpad4");  // the player's keys are not the game's
    }
    for (const tick of look) assert.equal(screens[tick], sessionScreens[tick], `tick ${tick}`);
    // The last session is the one this page played until the replay, not the replay.
    const kept = await page.evaluate(() => localStorage.getItem("lunar-hopper.last-session"));
    assert.match(kept, /\nquit 0\.\d+ close\nend 0\n$/);
    await pressKey(page, "Escape");
    await page.evaluate(() => window.lunarHopper.step(1));
    await page.waitForFunction(() => window.lunarHopper.state.ended !== null);
    assert.match(await page.$eval("#notice", (notice) => notice.innerText), /The replay has ended/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a file that is no demo is refused in one line, and the page plays on", async () => {
    const { page } = await openGame(shared.browser, shared.site.url);
    const notDemo = path.join(dir, "notes.demo");
    fs.writeFileSync(notDemo, "lunar-hopper-demo 1\ngame 1.0\nstart 12\n");  // cut short
    await (await page.$("#replay-file")).uploadFile(notDemo);
    await page.waitForFunction(() => !document.getElementById("failure").hidden);
    assert.match(await page.$eval("#failure", (line) => line.textContent),
                 /^This demo cannot be replayed: /);
    await page.click("#play-again");
    await page.waitForFunction(() => window.lunarHopper.state.waitingAt !== null);
    await page.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });
});
