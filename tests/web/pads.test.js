"use strict";
// The touch pad and the gamepads steer exactly as the simulator does with the same
// keys: the d-pad's arrows are the keypad's (the steering traps), a held key repeats at
// the keyboard's typematic rate. On the test clock the pads' clock is the game's and a
// key arrives at once, the clock where it stands (the simulator's TICK.1), so a held
// key's repeats come at ticks known in advance.
const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const { isFirefox, simulatorRun, useBrowserAndSite } = require("./browser.js");
const { openGame, screenText, stepTo } = require("./game_page.js");

const kTickMs = 1000 * 65536 / 1193182;
const kRepeatDelayMs = 500;    // the PC keyboard's default typematic delay
const kRepeatPeriodMs = 91.74; // and period (10.9 a second)

// The simulator's keys for `name` held from tick `from` (its press) until tick `until`
// (its release): the press and every repeat due before the release, each at the first
// tick at or after its time.
function heldKeys(name, from, until) {
  const ticks = [from];
  for (let n = 0; ; ++n) {
    const tick = Math.ceil((from * kTickMs + kRepeatDelayMs + n * kRepeatPeriodMs) / kTickMs);
    if (tick >= until) return ticks.map((at) => `${at}.1:${name}`);
    ticks.push(tick);
  }
}

// Steps the game one tick at a time (a held key repeats only where the game waits),
// running each action while the game waits at its tick; takes the screen as the clock
// leaves each tick of `look`.
async function playTickByTick(page, actions, look) {
  const last = Math.max(...look, ...actions.map((action) => action.tick));
  const screens = {};
  for (let tick = 0; tick <= last; ++tick) {
    await stepTo(page, tick);
    if (look.includes(tick)) screens[tick] = await screenText(page);
    for (const action of actions.filter((a) => a.tick === tick)) await action.run();
  }
  return screens;
}

describe("the pads", { timeout: 240000 }, () => {
  const shared = useBrowserAndSite();

  test("taps and a held d-pad on the touch pad steer as the keypad's keys do", async () => {
    const start = "12:00:00";
    const { page, errors } = await openGame(shared.browser, shared.site.url, start);
    await page.setViewport({ width: 390, height: 844, ...(isFirefox ? {} : { hasTouch: true }) });
    // A first touch on a screen the page did not know as a touch screen shows the pad
    // and starts the sound.
    await page.touchscreen.tap(195, 100);
    await page.waitForFunction(() => !document.getElementById("dpad").hidden);
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
    const centre = (selector) => page.$eval(selector, (button) => {
      const box = button.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    });
    const fingers = {};
    const touch = (finger, selector) => async () => {
      fingers[finger] = await page.touchscreen.touchStart(...await centre(selector));
    };
    const lift = (finger) => async () => fingers[finger].end();
    const tap = (selector) => async () => { await touch("tap", selector)(); await lift("tap")(); };
    // Left held by one finger while another taps Down: a new key stops the held one's
    // repeat, as on the keyboard.
    const actions = [
      { tick: 40, run: tap("[data-key=space]") },
      { tick: 60, run: touch("steer", "[data-key=left]") },
      { tick: 74, run: tap("[data-key=down]") },
      { tick: 80, run: lift("steer") },
      { tick: 90, run: tap("[data-key=right]") },
      { tick: 91, run: tap("[data-key=up]") },
    ];
    const keys = ["40.1:space", ...heldKeys("left", 60, 74), "74.1:down", "90.1:right", "91.1:up"];
    assert.ok(keys.length > 6, "the held left repeats");
    const look = [50, 65, 72, 76, 85, 95];
    const expected = simulatorRun({ start, keys, ticks: look });
    const screens = await playTickByTick(page, actions, look);
    for (const tick of look) assert.equal(screens[tick], expected.screens[tick], `tick ${tick}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("Escape on the touch pad needs a long press: a tap does nothing", async () => {
    const { page } = await openGame(shared.browser, shared.site.url);
    await page.touchscreen.tap(10, 10);
    await page.waitForFunction(() => !document.getElementById("buttons").hidden);
    const [x, y] = await page.$eval("[data-key=esc]", (button) => {
      const box = button.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    });
    await page.touchscreen.tap(x, y);
    await stepTo(page, 10);
    assert.equal(await page.evaluate(() => window.lunarHopper.state.ended), null, "a tap: still on");
    const finger = await page.touchscreen.touchStart(x, y);
    await new Promise((resolve) => setTimeout(resolve, 1200));
    await finger.end();
    await page.evaluate(() => window.lunarHopper.step(1));
    assert.equal(await page.evaluate(() => window.lunarHopper.state.ended), 0, "held: the game quits");
    await page.close();
  });

  test("a gamepad steers with the window's map, dead zone and repeat", async () => {
    const start = "12:00:00";
    // A stand-in for navigator.getGamepads: one standard pad, moved by the test.
    const standInGamepads = () => {
      window.standInPad = {
        index: 0, connected: true, mapping: "standard", axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
      };
      Object.defineProperty(Navigator.prototype, "getGamepads",
                            { configurable: true,
                              value: () => { ++window.padLooks; return [window.standInPad]; } });
      window.padLooks = 0;
    };
    const { page, errors } = await openGame(shared.browser, shared.site.url, start, standInGamepads);
    // Until the browser says a pad has connected (once one of its buttons is pressed),
    // the page leaves the Gamepad API alone, which would cost a polling thread.
    await stepTo(page, 5);
    assert.equal(await page.evaluate(() => window.padLooks), 0, "no look before a pad connects");
    await page.evaluate(() => dispatchEvent(new Event("gamepadconnected")));
    const set = (change) => async () => {
      await page.evaluate(change);
      await page.evaluate(() => window.lunarHopper.pollPads());
    };
    const actions = [
      { tick: 30, run: set(() => { window.standInPad.buttons[0].pressed = true; }) },  // A
      { tick: 31, run: set(() => { window.standInPad.buttons[0].pressed = false; }) },
      // A stick leaning less than the dead zone is no direction.
      { tick: 45, run: set(() => { window.standInPad.axes[0] = -0.2; }) },
      { tick: 55, run: set(() => { window.standInPad.axes[0] = -0.9; }) },
      { tick: 72, run: set(() => { window.standInPad.axes[0] = 0; }) },
      { tick: 80, run: set(() => { window.standInPad.buttons[15].pressed = true; }) },  // right
      { tick: 81, run: set(() => { window.standInPad.buttons[15].pressed = false; }) },
      { tick: 85, run: set(() => { window.standInPad.axes[1] = 0.8; }) },  // down
      { tick: 86, run: set(() => { window.standInPad.axes[1] = 0; }) },
    ];
    const keys = ["30.1:space", ...heldKeys("left", 55, 72), "80.1:right", "85.1:down"];
    const look = [40, 52, 60, 70, 78, 84, 95];
    const expected = simulatorRun({ start, keys, ticks: look });
    const screens = await playTickByTick(page, actions, look);
    for (const tick of look) assert.equal(screens[tick], expected.screens[tick], `tick ${tick}`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
