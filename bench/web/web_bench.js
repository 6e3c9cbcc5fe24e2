"use strict";
// Benchmarks of the game in a browser (run after make web; node bench/web/web_bench.js):
//   - the site's size, each file and all, raw and gzip-compressed;
//   - the time from navigation to the first picture of the title in headless Chromium,
//     watched from outside through the canvas's pixels;
//   - the CPU time of the browser's processes over 30 s of flight, against a bare page
//     that draws a new 320 x 200 picture on the same canvas every tick (the floor), and
//     over as long in the closing box (its picture unchanged from tick to tick) and
//     with the game paused; the flight's and the box's ratios to the floor.
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { launchBrowser, serveSite, simulatorRun, siteDir, repository } =
    require("../../tests/web/browser.js");

const kTickMs = 1000 * 65536 / 1193182;
const kFlightSeconds = Number(process.env.LH_FLIGHT_SECONDS || 30);
const kFirstPictureRuns = 5;

function siteSize() {
  const rows = [];
  for (const name of fs.readdirSync(siteDir).sort()) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    rows.push({ name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length });
  }
  const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, gzip: sum.gzip + row.gzip }),
                            { raw: 0, gzip: 0 });
  return { rows, total };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Milliseconds from the start of navigation until the canvas first shows a picture
// that is not all black (the title), looked at every animation frame.
async function firstPictureMs(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.firstPicture = new Promise((resolve) => {
      const look = () => {
        const canvas = document.getElementById("screen");
        if (canvas) {
          const data = canvas.getContext("2d").getImageData(0, 0, 320, 200).data;
          for (let i = 0; i < data.length; i += 4) {
            if (data[i] | data[i + 1] | data[i + 2]) {
              resolve(performance.now());
              return;
            }
          }
        }
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
  });
  await page.goto(url);
  const ms = await page.evaluate(() => window.firstPicture);
  await page.close();
  return ms;
}

async function cpuSeconds(session) {
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  const sum = (filter) => processInfo.filter(filter).reduce((s, p) => s + p.cpuTime, 0);
  return { renderers: sum((p) => p.type === "renderer"), all: sum(() => true) };
}

// The golden flight's key list (tools/golden/flight.keys) as the page's keys: the
// keypad's arrows and the space bar, by the tick they arrive with.
function goldenFlightKeys() {
  const names = { up: "Numpad8", down: "Numpad2", left: "Numpad4", right: "Numpad6",
                  space: "Space" };
  const text = fs.readFileSync(path.join(repository, "tools", "golden", "flight.keys"), "utf8");
  return text.trim().split(",").map((entry) => {
    const [tick, key] = entry.split(":");
    return { tick: Number(tick), code: names[key] };
  });
}

// CPU over the flight: the page on its test clock, moved on one tick per PC timer tick
// in real time, the golden flight's keys dispatched at their ticks; with the sound on
// as a player has it, or off (never started) to tell the sound's share.
async function flightCpu(browser, siteUrl, sound) {
  const page = await browser.newPage();
  await page.goto(`${siteUrl}index.html?test-clock&start=12:00:00`);
  await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.state.waitingAt !== null);
  if (sound) await page.mouse.click(5, 5);
  // The samples the game hands the speaker: what its sound costs beyond the output's
  // own running (the silence of a flight should cost nothing).
  await page.evaluate(() => {
    window.samplesHanded = 0;
    const play = Speaker.prototype.play;
    Speaker.prototype.play = function countedPlay(at, samples, now) {
      window.samplesHanded += samples.length;
      return play.call(this, at, samples, now);
    };
  });
  const session = await browser.target().createCDPSession();
  const ticks = Math.round(kFlightSeconds * 1000 / kTickMs);
  const before = await cpuSeconds(session);
  const wall = Date.now();
  const reached = await page.evaluate(async (keys, n, tickMs) => {
    const { lunarHopper } = window;
    const origin = performance.now();
    for (let tick = 1; tick <= n; ++tick) {
      for (const key of keys.filter((k) => k.tick === tick)) {
        window.dispatchEvent(new KeyboardEvent("keydown", { code: key.code, key: key.code }));
      }
      await lunarHopper.step(1);
      const due = origin + tick * tickMs;
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, due - performance.now())));
    }
    return lunarHopper.ticks();
  }, goldenFlightKeys(), ticks, kTickMs);
  const after = await cpuSeconds(session);
  const seconds = (Date.now() - wall) / 1000;
  const handed = await page.evaluate(() => window.samplesHanded);
  const screen = await page.evaluate(() => window.lunarHopper.screenText());
  await page.close();
  // The flight flown is the simulator's, screen for screen, with the ship still in it.
  const keys = fs.readFileSync(path.join(repository, "tools", "golden", "flight.keys"), "utf8");
  const expected = simulatorRun({ start: "12:00:00", keys: [keys.trim()], ticks: [reached] });
  const flying = screen === expected.screens[reached] && screen.split("\n").slice(0, 24)
                                                              .some((row) => row.includes("V"));
  return { seconds, reached, before, after, flying, handed };
}

// CPU in the closing box: the page on its test clock left alone after the title until
// the ship is hit and the box opens, then moved on one tick per PC timer tick in real
// time while the box waits for Y or N, its picture the same at every tick.
async function boxCpu(browser, siteUrl) {
  const page = await browser.newPage();
  await page.goto(`${siteUrl}index.html?test-clock&start=12:00:00`);
  await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.state.waitingAt !== null);
  const opened = await page.evaluate(async () => {
    const { lunarHopper } = window;
    await lunarHopper.step(2);
    window.dispatchEvent(new KeyboardEvent("keydown", { code: "Space", key: " " }));
    for (let tick = 0; tick < 3000; ++tick) {
      if (lunarHopper.screenText().includes("PLAY AGAIN")) return true;
      await lunarHopper.step(1);
    }
    return false;
  });
  const session = await browser.target().createCDPSession();
  const before = await cpuSeconds(session);
  const wall = Date.now();
  const ticks = Math.round(kFlightSeconds * 1000 / kTickMs);
  await page.evaluate(async (n, tickMs) => {
    const origin = performance.now();
    for (let tick = 1; tick <= n; ++tick) {
      await window.lunarHopper.step(1);
      const due = origin + tick * tickMs;
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, due - performance.now())));
    }
  }, ticks, kTickMs);
  const after = await cpuSeconds(session);
  const seconds = (Date.now() - wall) / 1000;
  await page.close();
  return { seconds, before, after, opened };
}

// The browser's CPU over kFlightSeconds while `page` stays as it was left; closes it.
async function idleCpu(browser, page) {
  const session = await browser.target().createCDPSession();
  const before = await cpuSeconds(session);
  const wall = Date.now();
  await new Promise((resolve) => setTimeout(resolve, kFlightSeconds * 1000));
  const after = await cpuSeconds(session);
  await page.close();
  return { seconds: (Date.now() - wall) / 1000, before, after };
}

// CPU while paused: the game on the browser's own clock, the Pause key pressed; or,
// without a URL, an empty page (the browser's idle).
async function pausedCpu(browser, siteUrl) {
  const page = await browser.newPage();
  if (siteUrl) {
    await page.goto(`${siteUrl}index.html?start=12:00:00`);
    await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.ticks() > 5);
    await page.keyboard.press("Pause");
    await page.waitForFunction(() => window.lunarHopper.state.paused);
  }
  return idleCpu(browser, page);
}

async function floorCpu(browser, floorUrl) {
  const page = await browser.newPage();
  await page.goto(floorUrl);
  return idleCpu(browser, page);
}

function percent(run, key) {
  return (100 * (run.after[key] - run.before[key]) / run.seconds).toFixed(1);
}

(async () => {
  const size = siteSize();
  console.log("site (build/web/site)        raw bytes   gzip -9");
  for (const row of size.rows) {
    console.log(`  ${row.name.padEnd(24)} ${String(row.raw).padStart(10)} ${String(row.gzip).padStart(9)}`);
  }
  console.log(`  ${"total".padEnd(24)} ${String(size.total.raw).padStart(10)} ${String(size.total.gzip).padStart(9)}`);

  // The floor page is served beside the site's style sheet, as the game's page is.
  const floorDir = fs.mkdtempSync(path.join(require("node:os").tmpdir(), "lh-floor-"));
  fs.copyFileSync(path.join(__dirname, "floor.html"), path.join(floorDir, "floor.html"));
  fs.copyFileSync(path.join(siteDir, "style.css"), path.join(floorDir, "style.css"));
  const site = await serveSite();
  const floorSite = await serveSite(floorDir);
  const browser = await launchBrowser();
  try {
    const times = [];
    for (let i = 0; i < kFirstPictureRuns; ++i) times.push(await firstPictureMs(browser, site.url));
    console.log(`first picture after navigation: median ${median(times).toFixed(0)} ms ` +
                `(${times.map((t) => t.toFixed(0)).join(", ")})`);

    const runs = [
      ["the game in flight, sound on", await flightCpu(browser, site.url, true)],
      ["the game in flight, sound off", await flightCpu(browser, site.url, false)],
      ["the floor: a new picture each tick", await floorCpu(browser, `${floorSite.url}floor.html`)],
      ["the game in the closing box", await boxCpu(browser, site.url)],
      ["the game paused (the Pause key)", await pausedCpu(browser, site.url)],
      ["an empty page", await pausedCpu(browser, null)],
    ];
    console.log(`CPU over ${kFlightSeconds} s, % of one core          renderers   all processes`);
    for (const [name, run] of runs) {
      const note = run.reached === undefined ? "" :
          ` (to tick ${run.reached}, ${run.flying ? "flying, as simulated" : "NOT the simulated flight"})`;
      const boxNote = run.opened === false ? " (the box did NOT open)" : "";
      console.log(`  ${(name + note + boxNote).padEnd(70)} ${percent(run, "renderers").padStart(6)}` +
                  `   ${percent(run, "all").padStart(6)}`);
    }
    // All processes, against the floor's.
    const share = (run) => (run.after.all - run.before.all) / run.seconds;
    const floor = share(runs[2][1]);
    const ratio = (run) => (share(run) / floor).toFixed(2);
    console.log(`the game in flight, sound off, against the floor: ${ratio(runs[1][1])} x ` +
                `(target <= 1.2); with sound: ${ratio(runs[0][1])} x`);
    console.log(`the closing box against the floor: ${ratio(runs[3][1])} x; against the paused ` +
                `game: ${(share(runs[3][1]) / share(runs[4][1])).toFixed(2)} x`);
    const flight = runs[0][1];
    console.log(`samples handed to the speaker in flight: ${Math.round(flight.handed / flight.seconds)}` +
                ` a second (the output plays 48000)`);
  } finally {
    await browser.close();
    site.close();
    floorSite.close();
    fs.rmSync(floorDir, { recursive: true, force: true });
  }
})();
