"use strict";
// Benchmarks of the game in a browser (run after make web; node bench/web/web_bench.js
// [site folder]):
//   - the site's size, each file and all, raw and gzip-compressed;
//   - the time from navigation to the first picture of the title in headless Chromium,
//     watched through the pixels the canvas holds;
//   - the CPU time of all the browser's processes (its whole process tree, read from
//     /proc) over a stretch of the game in flight, with the sound on as a player has it
//     and with it off, in the closing box, paused, beside the floor (a bare page that
//     draws a new 320 x 200 picture on the same canvas every tick) and an empty page.
//
// Every side runs on its own clock as a player's tab does: the game on the browser's
// clock, flying the golden flight (tools/golden/flight.keys) as a replay, which hands
// each key over exactly at its tick, so the flight measured is the simulator's; the
// floor paces its pictures at the PC timer's ticks in the same way. Each run has a
// browser of its own. In each round the flights (sound on and off) and the floor run
// side by side, at once, on the same cores, and are measured over the same stretch, so
// that what slows the machine meanwhile slows all of them alike (on a shared machine,
// the same work costs a third more in one minute than in the next); the other kinds
// follow one by one. The figures are the medians over the rounds, each ratio taken
// within its round.
//
// Each flight is measured twice, with the floor beside it both times: the page's first
// flight after it loaded, while the browser still compiles the game's code to its
// fastest as it runs (a one-off for each load of the page), and a later flight, the
// golden flight replayed again, as most of a player's flights are. The target is the
// later flight's.
//
// LH_ROUNDS (3) rounds of LH_FLIGHT_SECONDS (20) s each run; LH_ONLY=flight,floor,...
// runs only those kinds (the ratios need flight and floor); LH_TOGETHER=no runs the
// flights and the floor one by one too. For the sound's cost as a
// player has it, run it under bench/web/with_sound_server.sh: a browser without a
// sound server plays into a stand-in output, which costs differently.
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { launchBrowser, serveSite, simulatorRun, repository } = require("../../tests/web/browser.js");

const siteDir = process.argv[2] ? path.resolve(process.argv[2])
                                : require("../../tests/web/browser.js").siteDir;
const kTickMs = 1000 * 65536 / 1193182;
const kSeconds = Number(process.env.LH_FLIGHT_SECONDS || 20);
const kRounds = Number(process.env.LH_ROUNDS || 3);
const kFirstPictureRuns = 5;
const kSettleMs = 2000;  // after a page is ready, before its stretch is measured
const kStartTick = 786521;  // 12:00:00 as a time-of-day tick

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

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Milliseconds from the start of navigation until the canvas first shows a picture
// that is not all black (the title), looked at every animation frame.
async function firstPictureMs(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.firstPicture = new Promise((resolve) => {
      const look = () => {
        if (window.lunarHopper) {
          const data = window.lunarHopper.canvasPixels();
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

// The CPU seconds of a process and all its descendants so far, those they have
// reaped included (user and system time, from /proc/PID/stat).
const kClockTicksPerSecond = 100;
function treeCpuSeconds(rootPid) {
  const stats = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let text;
    try {
      text = fs.readFileSync(`/proc/${name}/stat`, "utf8");
    } catch {
      continue;  // gone meanwhile
    }
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
    const ppid = Number(fields[1]);
    const ticks = Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
    stats.set(Number(name), { ppid, ticks });
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = stats.get(p)?.ppid ?? 0) if (p === rootPid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, stat] of stats) if (inTree(pid)) ticks += stat.ticks;
  return ticks / kClockTicksPerSecond;
}

// The golden flight as a demo file: its keys, the keypad's arrows and the space bar,
// each with the clock's move into its tick, from 12:00:00.
function goldenFlightDemo() {
  const scanAndCharacter = { up: "72 0 -1", down: "80 0 -1", left: "75 0 -1",
                             right: "77 0 -1", space: "57 0 32" };
  const text = fs.readFileSync(path.join(repository, "tools", "golden", "flight.keys"), "utf8");
  const keys = text.trim().split(",").map((entry) => entry.split(":"))
    .map(([tick, key]) => ({ tick: Number(tick), line: `key ${tick}.0 ${scanAndCharacter[key]}\n` }))
    .sort((a, b) => a.tick - b.tick);  // stable: those of one tick keep their order
  return demo(keys.map((key) => key.line));
}

function demo(eventLines) {
  return `lunar-hopper-demo 1\ngame 1.0\nstart ${kStartTick}\nsixteen-colour shown\n` +
         `${eventLines.join("")}end 1000000\n`;
}

// Runs that wait for one another, once each is ready, to measure the same stretch.
function meeting(runs) {
  let waiting = runs;
  let all;
  const met = new Promise((resolve) => { all = resolve; });
  return () => {
    if (--waiting === 0) all();
    return met;
  };
}

// A browser of its own for one run, the page opened and made ready by `prepare`; then
// kSeconds of its CPU, all processes, as a share of one core. `finish` looks at the
// page at the end of the stretch. With `again`, the page is made ready once more and a
// second stretch measured the same way: its share is the run's, the first's is
// `first`. With `meetings` (one for each stretch), a stretch starts once all its
// meeting's runs are ready.
async function measured(url, prepare, { finish = async () => ({}), again = null,
                                        meetings = [] } = {}) {
  const browser = await launchBrowser();
  const met = [];
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(url);
    const facts = (await prepare(page)) || {};
    const shares = [];
    for (let stretch = 0; stretch < (again ? 2 : 1); ++stretch) {
      if (stretch > 0) await again(page);
      met.push(stretch);
      if (meetings[stretch]) await meetings[stretch]();
      await sleep(kSettleMs);
      await page.evaluate(() => { if ("samplesHanded" in window) window.samplesHanded = 0; });
      const pid = browser.process().pid;
      const before = treeCpuSeconds(pid);
      const wall = performance.now();
      await sleep(kSeconds * 1000);
      const after = treeCpuSeconds(pid);
      const seconds = (performance.now() - wall) / 1000;
      shares.push(100 * (after - before) / seconds);
      const found = await finish(page);
      // Each stretch's facts must hold: one that fails says so for the run.
      for (const [key, value] of Object.entries(found)) {
        facts[key] = value === false || facts[key] === false ? false : value;
      }
    }
    if (errors.length > 0) throw new Error(`the page failed: ${errors.join("; ")}`);
    return { share: shares[shares.length - 1], first: again ? shares[0] : undefined, ...facts };
  } finally {
    // A run that failed keeps none of the others waiting.
    meetings.forEach((meeting, stretch) => { if (!met.includes(stretch)) meeting(); });
    await browser.close();
  }
}

// The game's page on the browser's clock, a player's session at its title first; then
// `demoText` replayed in its place. With `sound`, a click lets the page start its sound
// as a player's first press does.
async function replayPage(page, demoText, sound) {
  await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.ticks() > 0);
  if (sound) {
    await page.mouse.click(5, 5);
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
  }
  await page.evaluate(() => {
    // The samples the game hands the speaker: what its sound costs beyond the output's
    // own running (the silence of a flight should cost nothing).
    window.samplesHanded = 0;
    const play = Speaker.prototype.play;
    Speaker.prototype.play = function countedPlay(at, samples, now) {
      window.samplesHanded += samples.length;
      return play.call(this, at, samples, now);
    };
  });
  await page.evaluate((text) => window.lunarHopper.restart(text), demoText);
  await page.waitForFunction(() => window.lunarHopper.state.replaying &&
                                   window.lunarHopper.ticks() >= 0);
}

// The screen and the tick it stands at, read at one idle point, against the
// simulator's at that tick.
async function asSimulated(page, keys) {
  const { tick, screen, handed } = await page.evaluate(() => ({
    tick: window.lunarHopper.ticks(), screen: window.lunarHopper.screenText(),
    handed: window.samplesHanded }));
  const expected = simulatorRun({ start: "12:00:00", keys: [keys], ticks: [tick] });
  return { reached: tick, simulated: screen === expected.screens[tick], handed };
}

// Measured from the flight's start: the ship on the screen.
const shipShown = (page) => page.waitForFunction(
    () => /V/.test(window.lunarHopper.screenText().split("\n").slice(0, 24).join("")),
    { timeout: 10000 });

// The golden flight, then the same flight again in the same page.
async function flightRun(site, sound, meetings) {
  const keys = fs.readFileSync(path.join(repository, "tools", "golden", "flight.keys"), "utf8")
    .trim();
  return measured(`${site.url}index.html?start=12:00:00`, async (page) => {
    await replayPage(page, goldenFlightDemo(), sound);
    await shipShown(page);
  }, {
    finish: (page) => asSimulated(page, keys),
    again: async (page) => {
      await page.evaluate((text) => window.lunarHopper.restart(text), goldenFlightDemo());
      await page.waitForFunction(() => window.lunarHopper.ticks() < 10);  // the new game's
      await shipShown(page);
    },
    meetings,
  });
}

// Straight ahead from the title until something is hit, then the closing box, which
// waits for Y or N with its picture unchanged from tick to tick while the end tune
// plays over and over: with the sound off, what the unchanged picture costs.
async function boxRun(site, sound) {
  return measured(`${site.url}index.html?start=12:00:00`, async (page) => {
    await replayPage(page, demo(["key 5.0 57 0 32\n"]), sound);
    await page.waitForFunction(() => window.lunarHopper.screenText().includes("PLAY AGAIN"),
                               { timeout: 60000, polling: 200 });
  }, {
    finish: async (page) => ({
      opened: await page.evaluate(() => window.lunarHopper.screenText().includes("PLAY AGAIN")),
    }),
  });
}

// The game on the browser's clock with the Pause key pressed at its title.
async function pausedRun(site) {
  return measured(`${site.url}index.html?start=12:00:00`, async (page) => {
    await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.ticks() > 5);
    await page.keyboard.press("Pause");
    await page.waitForFunction(() => window.lunarHopper.state.paused);
  });
}

// The floor, its canvas as large as the game's page shows the game's, over two
// stretches as the flights.
const floorRun = (floorSite, size, meetings) => measured(
  `${floorSite.url}floor.html?width=${size.width}&height=${size.height}`, async (page) => {
    await page.waitForFunction(() => window.floorTicks > 5);
    const shown = await canvasSize(page);
    if (shown.width !== size.width || shown.height !== size.height) {
      throw new Error(`the floor's canvas is ${shown.width} x ${shown.height}, not the game's`);
    }
  }, { again: async () => {}, meetings });

// The canvas's size on the page, in CSS pixels.
const canvasSize = (page) => page.evaluate(() => {
  const { width, height } = document.getElementById("screen").getBoundingClientRect();
  return { width, height };
});
const emptyRun = () => measured("about:blank", async () => {});

(async () => {
  const size = siteSize();
  console.log(`site (${siteDir})`);
  console.log(`  ${"".padEnd(24)} ${"raw bytes".padStart(10)} ${"gzip -9".padStart(9)}`);
  for (const row of size.rows) {
    console.log(`  ${row.name.padEnd(24)} ${String(row.raw).padStart(10)} ${String(row.gzip).padStart(9)}`);
  }
  console.log(`  ${"total".padEnd(24)} ${String(size.total.raw).padStart(10)} ${String(size.total.gzip).padStart(9)}`);

  // The floor page is served beside the site's style sheet, as the game's page is.
  const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), "lh-floor-"));
  fs.copyFileSync(path.join(__dirname, "floor.html"), path.join(floorDir, "floor.html"));
  fs.copyFileSync(path.join(siteDir, "style.css"), path.join(floorDir, "style.css"));
  const site = await serveSite(siteDir);
  const floorSite = await serveSite(floorDir);
  try {
    const browser = await launchBrowser();
    const times = [];
    for (let i = 0; i < kFirstPictureRuns; ++i) times.push(await firstPictureMs(browser, site.url));
    console.log(`first picture after navigation: median ${median(times).toFixed(0)} ms ` +
                `(${times.map((t) => t.toFixed(0)).join(", ")})`);
    const sizing = await browser.newPage();
    await sizing.goto(`${site.url}index.html?start=12:00:00`);
    const size = await canvasSize(sizing);
    await browser.close();
    console.log(`the canvas on the game's page and the floor's: ${size.width} x ${size.height} ` +
                "CSS pixels");

    const kinds = [
      ["flight", "the game in flight, sound on", (meetings) => flightRun(site, true, meetings)],
      ["floor", "the floor: a new picture each tick",
       (meetings) => floorRun(floorSite, size, meetings)],
      ["quiet", "the game in flight, sound off", (meetings) => flightRun(site, false, meetings)],
      ["box", "the game in the closing box, sound off", () => boxRun(site, false)],
      ["tune", "the closing box, sound on (its tune)", () => boxRun(site, true)],
      ["paused", "the game paused (the Pause key)", () => pausedRun(site)],
      ["empty", "an empty page", () => emptyRun()],
    ].filter(([kind]) => !process.env.LH_ONLY || process.env.LH_ONLY.split(",").includes(kind));
    const rounds = [];
    for (let round = 0; round < kRounds; ++round) {
      const runs = {};
      const together = process.env.LH_TOGETHER === "no" ? [] :
          kinds.filter(([kind]) => ["flight", "floor", "quiet"].includes(kind));
      if (together.length > 1) {
        const meetings = [meeting(together.length), meeting(together.length)];
        const shares = await Promise.all(together.map(([, , run]) => run(meetings)));
        together.forEach(([kind], i) => { runs[kind] = shares[i]; });
      }
      for (const [kind, , run] of kinds) if (!(kind in runs)) runs[kind] = await run([]);
      rounds.push(runs);
      console.log(`round ${round + 1}: ` + kinds.map(([kind]) => {
        const run = runs[kind];
        const note = run.reached === undefined ? "" :
            ` (tick ${run.reached}${run.simulated ? "" : ", NOT the simulated flight"})`;
        const first = run.first === undefined ? "" : ` (first ${run.first.toFixed(1)})`;
        return `${kind} ${run.share.toFixed(1)}${first}${note}` +
               `${run.opened === false ? " (NO box)" : ""}`;
      }).join(", "));
    }
    console.log(`CPU of all the browser's processes over ${kSeconds} s, % of one core, ` +
                `median of ${kRounds} rounds (least, most)` +
                (process.env.LH_TOGETHER === "no" ? "" : "; the flights and the floor side by side"));
    for (const [kind, name] of kinds) {
      const shares = rounds.map((runs) => runs[kind].share);
      const faults = rounds.filter((runs) => runs[kind].simulated === false ||
                                             runs[kind].opened === false).length;
      const firsts = rounds.map((runs) => runs[kind].first).filter((share) => share !== undefined);
      console.log(`  ${name.padEnd(44)} ${median(shares).toFixed(1).padStart(6)}` +
                  `   (${Math.min(...shares).toFixed(1)}, ${Math.max(...shares).toFixed(1)})` +
                  (firsts.length ? `; first flight's stretch ${median(firsts).toFixed(1)}` : "") +
                  (faults ? `  ${faults} run(s) NOT as simulated` : ""));
    }
    const ratio = (kind, base, stretch = "share") =>
      median(rounds.map((runs) => runs[kind][stretch] / runs[base][stretch])).toFixed(2);
    const has = (kind) => kinds.some(([k]) => k === kind);
    if (has("floor")) {
      for (const [kind, name] of [["flight", "in flight, sound on"], ["quiet", "in flight, sound off"],
                                  ["box", "in the closing box"]]) {
        if (!has(kind)) continue;
        const first = rounds.every((runs) => runs[kind].first !== undefined)
          ? `; in the first flight after the page loaded ${ratio(kind, "floor", "first")} x` : "";
        console.log(`the game ${name} against the floor: ${ratio(kind, "floor")} x${first}`);
      }
      console.log("  (target: flight <= 1.2 x the floor, in a later flight)");
    }
    if (has("box") && has("paused")) {
      console.log(`the closing box against the paused game: ${ratio("box", "paused")} x`);
    }
    if (has("flight")) {
      const handed = median(rounds.map((runs) => runs.flight.handed / kSeconds));
      console.log(`samples handed to the speaker in flight: ${Math.round(handed)} a second` +
                  " (the output plays 48000)");
    }
  } finally {
    site.close();
    floorSite.close();
    fs.rmSync(floorDir, { recursive: true, force: true });
  }
})();
