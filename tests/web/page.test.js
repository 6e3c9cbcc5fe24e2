"use strict";
// The page around the game: it never dead-ends (play again after Escape and after N,
// Escape in full screen only leaves full screen), it says in one line what keeps the
// game from running, it is never taller than the window, and it plays offline.
const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { isFirefox, launchBrowser, serveSite, simulatorRun, siteDir, useBrowserAndSite } =
    require("./browser.js");
const { openGame, play, pressKey, simKeys, stepTo } = require("./game_page.js");

const noticeText = (page) => page.$eval("#notice", (notice) => notice.hidden ? "" : notice.innerText);

describe("the page", { timeout: 240000 }, () => {
  const shared = useBrowserAndSite();

  // Each way out of a game, then "Play again": the program starts anew, the title from
  // the same start time as the simulator's.
  const endings = [
    { name: "Escape on the title", script: [{ tick: 20, press: "Escape" }], endsBy: 25 },
    {
      name: "N at the closing box",
      // The first flight of 12:00:00 flown into a mine by the keypad, then N at the box.
      script: [
        { tick: 40, press: "Space", sim: "space" }, { tick: 60, press: "Numpad4", sim: "left" },
        { tick: 61, press: "Numpad4", sim: "left" }, { tick: 75, press: "Numpad6", sim: "right" },
        { tick: 90, press: "Numpad2", sim: "down" }, { tick: 110, press: "Numpad8", sim: "up" },
        { tick: 340, press: "KeyN" },
      ],
      endsBy: 345,
    },
  ];
  for (const { name, script, endsBy } of endings) {
    test(`play again after ${name}, without a reload`, async () => {
      const start = "12:00:00";
      const { page, errors } = await openGame(shared.browser, shared.site.url, start);
      if (name.startsWith("N")) {
        const sim = simulatorRun({ start, keys: simKeys(script.filter((step) => step.sim)),
                                   ticks: [335] });
        assert.ok(sim.moments.box < 335, "the run is at the closing box before N");
      }
      await play(page, script, [endsBy]);
      await page.waitForFunction(() => window.lunarHopper.state.ended === 0);
      assert.match(await noticeText(page), /The game has ended\./);
      await page.click("#play-again");
      await page.waitForFunction(() => window.lunarHopper.state.waitingAt !== null);
      assert.equal(await noticeText(page), "", "the notice has gone");
      const again = [{ tick: 15, press: "Space", sim: "space" }];
      const screens = await play(page, again, [10, 30]);
      const expected = simulatorRun({ start, keys: simKeys(again), ticks: [10, 30] });
      assert.equal(screens[10], expected.screens[10], "the title again");
      assert.equal(screens[30], expected.screens[30], "and a new flight");
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  // Once the game has ended no one takes the page's events: they must not pile up.
  test("after the game ends, key events go nowhere and cost nothing", async () => {
    const { page } = await openGame(shared.browser, shared.site.url, "12:00:00");
    await play(page, [{ tick: 20, press: "Escape" }], [25]);
    await page.waitForFunction(() => window.lunarHopper.state.ended === 0);
    const waiting = await page.evaluate(() => {
      for (let i = 0; i < 100000; ++i) {
        window.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, code: "KeyA", key: "a" }));
        window.dispatchEvent(new Event("blur"));
      }
      return window.lunarHopper.eventsWaiting();
    });
    assert.equal(waiting, 0);
    await page.close();
  });

  test("Escape in full screen only leaves full screen; the game goes on unaware", async () => {
    const start = "12:00:00";
    const { page } = await openGame(shared.browser, shared.site.url, start);
    await stepTo(page, 20);
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement?.id === "display");
    await pressKey(page, "Escape");
    await page.waitForFunction(() => document.fullscreenElement === null);
    const screens = await play(page, [], [40]);
    assert.equal(await page.evaluate(() => window.lunarHopper.state.ended), null, "still running");
    assert.equal(screens[40], simulatorRun({ start, keys: [], ticks: [40] }).screens[40]);
    // Out of full screen, Escape quits as ever (a moment later: one right after leaving
    // is taken for the press that left).
    await new Promise((resolve) => setTimeout(resolve, 200));
    await pressKey(page, "Escape");
    await page.evaluate(() => window.lunarHopper.step(1));
    await page.waitForFunction(() => window.lunarHopper.state.ended === 0);
    await page.close();
  });

  test("a happening of a kind the game does not know is passed over, not the rest", async () => {
    // The page object the game is given, for the test to reach its calls.
    const keepGamePage = () => {
      let create;
      Object.defineProperty(window, "createLunarHopper", {
        configurable: true,
        get: () => create,
        set: (made) => {
          create = (options) => {
            window.gamePage = options.page;
            return made(options);
          };
        },
      });
    };
    const { page, errors } = await openGame(shared.browser, shared.site.url, "12:00:00", keepGamePage);
    await stepTo(page, 10);
    const { tick, calls } = await page.evaluate(async () => {
      const { gamePage } = window;
      const calls = [];
      const nextEvent = gamePage.nextEvent.bind(gamePage);
      let unknownFirst = true;
      gamePage.nextEvent = () => {
        const event = unknownFirst ? { kind: "wink" } : nextEvent();
        unknownFirst = false;
        calls.push(event ? event.kind : "none");
        return event;
      };
      const wait = gamePage.wait.bind(gamePage);
      gamePage.wait = (milliseconds) => {
        calls.push("wait");
        return wait(milliseconds);
      };
      const tick = await window.lunarHopper.step(1);
      return { tick, calls };
    });
    assert.equal(tick, 11);
    // One look takes the unknown one and the step after it, before the game waits again.
    assert.deepEqual(calls.slice(0, 3), ["wink", "steps", "none"]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("leaving the window pauses the game until the next key", async () => {
    const { page } = await openGame(shared.browser, shared.site.url);
    await stepTo(page, 20);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    await page.waitForFunction(() => window.lunarHopper.state.paused);
    await page.evaluate(() => { window.lunarHopper.step(10); });
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.lunarHopper.ticks()), 20, "the clock stands");
    await pressKey(page, "KeyY");
    await page.waitForFunction(() => !window.lunarHopper.state.paused);
    await page.close();
  });

  test("no scrollbar at any window size: the document is the window's height", async () => {
    const { page } = await openGame(shared.browser, shared.site.url);
    for (const [width, height] of [[1200, 600], [1280, 900], [800, 450], [500, 900], [640, 300]]) {
      await page.setViewport({ width, height });
      const size = await page.evaluate(() => ({
        height: document.documentElement.scrollHeight, width: document.documentElement.scrollWidth,
        viewHeight: window.innerHeight, viewWidth: window.innerWidth }));
      assert.ok(size.height <= size.viewHeight && size.width <= size.viewWidth,
                `${width} x ${height}: the document is ${size.width} x ${size.height}`);
    }
    await page.close();
  });

  // Each way the page can fail to run the game, made in the page before its scripts
  // run, and the line it must show.
  const failures = [
    {
      name: "no WebAssembly",
      prepare: () => { delete window.WebAssembly; },
      line: /cannot run WebAssembly/,
    },
    {
      name: "the game's script fails to load",
      missing: "lunar-hopper.js",
      line: /lunar-hopper\.js could not be loaded/,
    },
    {
      name: "the start is no time of day",
      query: "&start=99:99:99",
      line: /start=99:99:99 is not a time of day/,
    },
    {
      name: "the sound cannot start",
      prepare: () => { delete window.AudioContext; delete window.webkitAudioContext; },
      gesture: true,
      line: /^No sound: .*plays on without it/,
    },
  ];
  for (const { name, prepare, missing, query = "", gesture, line } of failures) {
    test(`one readable line when ${name}`, async () => {
      // A site of its own (no service worker of another test's has cached it), without
      // the file that is to be missing.
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lh-site-"));
      fs.cpSync(siteDir, dir, { recursive: true });
      if (missing) fs.rmSync(path.join(dir, missing));
      const site = await serveSite(dir);
      const page = await shared.browser.newPage();
      if (prepare) await page.evaluateOnNewDocument(prepare);
      await page.goto(`${site.url}index.html?test-clock${query}`);
      if (gesture) await page.mouse.click(10, 10);
      await page.waitForFunction(() => !document.getElementById("failure").hidden);
      assert.match(await page.$eval("#failure", (p) => p.textContent), line);
      await page.close();
      site.close();
      fs.rmSync(dir, { recursive: true, force: true });
    });
  }

  test("Mute silences the title tune; pressed again, the tune is heard", async () => {
    const { page } = await openGame(shared.browser, shared.site.url);
    await page.mouse.click(10, 10);  // turns the sound on
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
    // What the output plays over 20 ticks of the tune, the clock moved on in real time.
    const loudest = () => page.evaluate(async () => {
      const { lunarHopper } = window;
      lunarHopper.speaker.tap(true);
      for (let i = 0; i < 20; ++i) {
        await lunarHopper.step(1);
        await new Promise((resolve) => setTimeout(resolve, 1000 * 65536 / 1193182));
      }
      await new Promise((resolve) => setTimeout(resolve, 300));
      lunarHopper.speaker.tap(false);
      return Math.max(...lunarHopper.speaker.tapped.map((block) => Math.max(...block.map(Math.abs))));
    });
    await page.click("#mute");
    assert.equal(await loudest(), 0, "muted: silence");
    await page.click("#mute");
    assert.ok(await loudest() > 0.1, "the tune again");
    await page.close();
  });

  test("with JavaScript off the page says the game needs it", async () => {
    // Chromium turns scripts off for one page; Firefox only for a whole browser.
    const browser = isFirefox ? await launchBrowser([], { "javascript.enabled": false })
                              : shared.browser;
    const page = await browser.newPage();
    if (!isFirefox) await page.setJavaScriptEnabled(false);
    await page.goto(`${shared.site.url}index.html`);
    const lines = await page.evaluate(() => document.body.innerText.split("\n"));
    assert.ok(lines.includes("Lunar Hopper needs JavaScript: turn it on for this page and reload."),
              lines.join(" | "));
    await page.close();
    if (isFirefox) await browser.close();
  });

  test("the page has an icon and a manifest with the game's icons", async () => {
    const { page } = await openGame(shared.browser, shared.site.url);
    const found = await page.evaluate(async () => {
      const icon = document.querySelector("link[rel=icon]").href;
      const manifest = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
      const sizes = [];
      for (const { src } of [{ src: icon }, ...manifest.icons]) {
        const image = new Image();
        image.src = new URL(src, location.href);
        await image.decode();
        sizes.push(image.naturalWidth);
      }
      return { sizes, name: manifest.name };
    });
    assert.deepEqual(found, { sizes: [32, 128, 256], name: "Lunar Hopper" });
    await page.close();
  });

  test("served once, the page reloads and plays with the network gone", async () => {
    const start = "12:00:00";
    const site = await serveSite();
    const { page } = await openGame(shared.browser, site.url, start);
    // The service worker has filled its cache and controls the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    site.close();
    await page.reload();
    await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.state.waitingAt !== null,
                               { timeout: 20000 });
    const script = [{ tick: 20, press: "Space", sim: "space" }];
    const screens = await play(page, script, [30]);
    assert.equal(screens[30], simulatorRun({ start, keys: simKeys(script), ticks: [30] }).screens[30]);
    await page.close();
  });
});
