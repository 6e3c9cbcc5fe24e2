"use strict";
// The game in headless Chromium on the page's test clock, screen for screen against
// the native simulator from the same start time with the same keys at the same ticks.
const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { simulatorRun, siteDir, useBrowserAndSite } = require("./browser.js");
const { openGame, play, pressKey, simKeys, stepTo } = require("./game_page.js");

describe("the game in the browser", { timeout: 240000 }, () => {
  const shared = useBrowserAndSite();

  // Each script in the page's keys and the simulator's key names, tick by tick.
  const cases = [
    {
      name: "title, flight steered by the keypad, explosion and closing box",
      start: "12:00:00",
      script: [
        { tick: 40, press: "Space", sim: "space" },
        { tick: 60, press: "Numpad4", sim: "left" },
        { tick: 61, press: "Numpad4", sim: "left" },
        { tick: 75, press: "Numpad6", sim: "right" },
        { tick: 90, press: "Numpad2", sim: "down" },
        { tick: 110, press: "Numpad8", sim: "up" },
      ],
      look: [30, 50, 62, 80, 100, 120, 240, 300, 330],
      moments: ["title", "flight", "blow_up", "box"],
    },
    {
      name: "flight steered by the cursor block, which reaches the game as buffered keys",
      start: "07:30:15",
      script: [
        { tick: 12, press: "Enter", sim: "enter" },
        { tick: 40, press: "ArrowLeft", sim: "cleft" },
        { tick: 41, press: "ArrowLeft", sim: "cleft" },
        { tick: 42, press: "ArrowLeft", sim: "cleft" },
        { tick: 70, press: "ArrowRight", sim: "cright" },
        { tick: 80, press: "ArrowUp", sim: "cup" },
        { tick: 95, press: "ArrowDown", sim: "cdown" },
      ],
      look: [20, 43, 72, 85, 100, 140],
      moments: ["flight"],
    },
    {
      // Two arrows at one tick: the buffer gives the frame the first alone, the traps
      // take both; ?arrows=keypad has the cursor block caught by the traps.
      name: "?arrows=keypad: the cursor block steers as the keypad does",
      start: "07:30:15",
      query: "&arrows=keypad",
      script: [
        { tick: 12, press: "Enter", sim: "enter" },
        { tick: 40, press: "ArrowLeft", sim: "left" },
        { tick: 40, press: "ArrowUp", sim: "up" },
        { tick: 70, press: "ArrowRight", sim: "right" },
        { tick: 70, press: "ArrowDown", sim: "down" },
      ],
      look: [20, 43, 72, 85],
      moments: ["flight"],
    },
  ];

  for (const { name, start, query = "", script, look, moments } of cases) {
    test(name, async () => {
      const keys = simKeys(script);
      const expected = simulatorRun({ start, keys, ticks: look });
      for (const moment of moments) {
        assert.ok(moment in expected.moments && expected.moments[moment] < Math.max(...look),
                  `the run reaches ${moment}`);
      }
      const { page, errors } = await openGame(shared.browser, shared.site.url, start + query);
      const screens = await play(page, script, look);
      for (const tick of look) assert.equal(screens[tick], expected.screens[tick], `tick ${tick}`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test("Escape with Num Lock or Caps Lock on is an ordinary key; without, it quits", async () => {
    const start = "12:00:00";
    const script = [
      { tick: 20, dispatch: { code: "Escape", key: "Escape", modifierNumLock: true },
        sim: "esc+numlock" },
      { tick: 25, dispatch: { code: "Escape", key: "Escape", modifierCapsLock: true },
        sim: "esc+capslock" },
    ];
    const expected = simulatorRun({ start, keys: simKeys(script),
                                    ticks: [30] });
    const { page } = await openGame(shared.browser, shared.site.url, start);
    const screens = await play(page, script, [30]);
    assert.equal(screens[30], expected.screens[30]);
    // Any key leaves the title: the first one started the flight, neither quit.
    assert.ok(expected.moments.flight <= 21 && !("quit" in expected.moments));
    assert.equal(await page.evaluate(() => window.lunarHopper.state.ended), null, "still running");

    await pressKey(page, "Escape");  // arrives at once, the clock where it stands
    await page.waitForFunction(() => window.lunarHopper.state.ended !== null);
    assert.equal(await page.evaluate(() => window.lunarHopper.state.ended), 0, "ended, status 0");
    await page.close();
  });

  test("Pause holds the clock until the next key, which the game never sees", async () => {
    const start = "12:00:00";
    const { page } = await openGame(shared.browser, shared.site.url, start);
    await stepTo(page, 30);
    await pressKey(page, "Pause");
    // Steps allowed while paused are held: the clock stands still.
    await page.evaluate(() => { window.lunarHopper.step(20); });
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.lunarHopper.ticks()), 30);
    assert.equal(await page.evaluate(() => document.title), "Lunar Hopper (paused)");
    // The key that resumes would have left the title; swallowed, it does not.
    await pressKey(page, "Space");
    await page.evaluate(() => window.lunarHopper.waiting());
    assert.equal(await page.evaluate(() => window.lunarHopper.ticks()), 50);
    const screens = await play(page, [], [50, 60]);
    const expected = simulatorRun({ start, keys: [], ticks: [50, 60] });
    assert.equal(screens[50], expected.screens[50]);
    assert.equal(screens[60], expected.screens[60]);
    assert.equal(await page.evaluate(() => document.title), "Lunar Hopper");
    await page.close();
  });

  test("a hidden tab pauses the game until a key is pressed after it is shown again", async () => {
    const start = "12:00:00";
    const { page } = await openGame(shared.browser, shared.site.url, start);
    await stepTo(page, 30);
    const other = await shared.browser.newPage();
    await other.bringToFront();  // the game's tab is hidden behind it
    await page.waitForFunction(() => window.lunarHopper.state.paused);
    await page.evaluate(() => { window.lunarHopper.step(20); });
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.lunarHopper.ticks()), 30);
    await page.bringToFront();
    await other.close();
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.lunarHopper.ticks()), 30, "shown, still paused");
    await pressKey(page, "KeyY");  // resumes, unseen by the game
    await page.evaluate(() => window.lunarHopper.waiting());
    const screens = await play(page, [], [50]);
    assert.equal(screens[50], simulatorRun({ start, keys: [], ticks: [50] }).screens[50]);
    await page.close();
  });

  test("the page plays from its folder as a file, sound included", async () => {
    const start = "21:45:00";
    const page = await shared.browser.newPage();
    const url = pathToFileURL(path.join(siteDir, "index.html"));
    await page.goto(`${url}?test-clock&start=${start}`);
    await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.state.waitingAt !== null,
                               { timeout: 20000 });
    await page.mouse.click(10, 10);  // turns the sound on
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
    const script = [{ tick: 25, press: "Space", sim: "space" }];
    const screens = await play(page, script, [20, 40]);
    const expected = simulatorRun({ start, keys: simKeys(script), ticks: [20, 40] });
    assert.equal(screens[20], expected.screens[20]);
    assert.equal(screens[40], expected.screens[40]);
    await page.close();
  });

  test("the picture stays 4:3 and centred; full screen on the button and on Alt+Enter, " +
       "which the game never sees", async () => {
    const start = "12:00:00";
    const { page } = await openGame(shared.browser, shared.site.url, start);
    await stepTo(page, 30);
    for (const [width, height] of [[1200, 600], [500, 900]]) {
      await page.setViewport({ width, height });
      const box = await page.$eval("#screen", (canvas) => canvas.getBoundingClientRect().toJSON());
      assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `${box.width} x ${box.height}`);
      assert.ok(Math.abs(box.x + box.width / 2 - width / 2) < 1, "centred");
      assert.ok(box.width <= width && box.y + box.height <= height, "inside the window");
    }
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement?.id === "display");
    await page.keyboard.down("Alt");
    await pressKey(page, "Enter");
    await page.keyboard.up("Alt");
    await page.waitForFunction(() => document.fullscreenElement === null);
    // Any key would have left the title: these did not reach the game.
    const screens = await play(page, [], [40]);
    assert.equal(screens[40], simulatorRun({ start, keys: [], ticks: [40] }).screens[40]);
    await page.close();
  });

  // Drawn through an OffscreenCanvas, and on the canvas itself in a browser without one.
  const withoutOffscreen = () => { delete window.OffscreenCanvasRenderingContext2D; };
  for (const [drawing, prepare, transferred] of [["an OffscreenCanvas", null, true],
                                                 ["the canvas", withoutOffscreen, false]]) {
    test(`the screen shows the canvas's picture as it changes, drawn through ${drawing}, ` +
         "each pixel enlarged with hard edges", async () => {
      const { page } = await openGame(shared.browser, shared.site.url, "12:00:00", prepare);
      await page.setViewport({ width: 1280, height: 1000 });
      // What the window shows at the middle of each of the raster's pixels, against the
      // pixels the canvas holds: counts of the pixels that differ, and of those not black.
      const compare = async () => {
        const box = await page.$eval("#screen",
                                     (canvas) => canvas.getBoundingClientRect().toJSON());
        // The picture drawn, then two frames of the page's: the window has it by then.
        await page.evaluate(() => new Promise((resolve) =>
          requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const shot = await page.screenshot({ encoding: "base64" });
        return page.evaluate(async (png, { x, y, width, height }) => {
          const image = new Image();
          image.src = `data:image/png;base64,${png}`;
          await image.decode();
          const decoder = document.createElement("canvas");
          decoder.width = image.width;
          decoder.height = image.height;
          const context = decoder.getContext("2d");
          context.drawImage(image, 0, 0);
          const shown = context.getImageData(0, 0, image.width, image.height).data;
          const held = window.lunarHopper.canvasPixels();
          let differ = 0;
          let lit = 0;
          for (let row = 0; row < 200; ++row) {
            for (let column = 0; column < 320; ++column) {
              const at = 4 * (Math.floor(y + (row + 0.5) * height / 200) * image.width +
                              Math.floor(x + (column + 0.5) * width / 320));
              const own = 4 * (row * 320 + column);
              if (held[own] | held[own + 1] | held[own + 2]) ++lit;
              for (let channel = 0; channel < 3; ++channel) {
                if (shown[at + channel] !== held[own + channel]) {
                  ++differ;
                  break;
                }
              }
            }
          }
          return { differ, lit, box: `${width} x ${height} at ${x}, ${y}` };
        }, shot, box);
      };
      await stepTo(page, 30);  // the title
      // A canvas whose drawing has moved to an OffscreenCanvas has no context of its own.
      assert.equal(await page.$eval("#screen", (canvas) => {
        try {
          canvas.getContext("2d");
          return false;
        } catch {
          return true;
        }
      }), transferred);
      const title = await compare();
      await pressKey(page, "Space");
      await stepTo(page, 60);  // in flight, the picture scrolled on
      const flight = await compare();
      for (const seen of [title, flight]) {
        assert.ok(seen.lit > 200, JSON.stringify(seen));
        assert.equal(seen.differ, 0, JSON.stringify(seen));
      }
      await page.close();
    });
  }

  test("?scaling=crt gives each raster row a dark gap where the canvas has two device " +
       "pixels to a row, and stays sharp below that", async () => {
    const { page } = await openGame(shared.browser, shared.site.url, "12:00:00&scaling=crt");
    await stepTo(page, 30);
    const look = () => page.$eval("#screen", (canvas) => ({
      crt: canvas.classList.contains("crt"),
      mask: getComputedStyle(canvas).maskImage || getComputedStyle(canvas).webkitMaskImage,
      rows: canvas.getBoundingClientRect().height * devicePixelRatio,
    }));
    for (const [width, height, tall] of [[1200, 900, true], [500, 380, false], [1000, 800, true]]) {
      await page.setViewport({ width, height });
      await page.waitForFunction((want) =>
        document.getElementById("screen").classList.contains("crt") === want, {}, tall);
      const seen = await look();
      assert.equal(seen.rows >= 400, tall, JSON.stringify(seen));
      assert.equal(seen.crt, tall, JSON.stringify(seen));
      assert.equal(seen.mask.includes("gradient"), tall, JSON.stringify(seen));
    }
    await page.close();
  });
});
