"use strict";
// The page's best runs: each run that ends among the ten best in this browser is kept
// with the session's demo up to its end, listed best first, and replays on its button
// to the score listed; a run another game version recorded is listed, never replayed.
const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { simulator, useBrowserAndSite } = require("./browser.js");
const { openGame, play, pressKey, screenText, stepTo } = require("./game_page.js");

// The list as the page shows it: the cells' texts, row by row.
const shownList = (page) => page.$$eval("#best-runs tbody tr", (rows) =>
  rows.map((row) => [...row.cells].map((cell) => cell.textContent)));

const keptList = (page) => page.evaluate(() => localStorage.getItem("lunar-hopper.best-runs"));

// The simulator's facts of a demo and its screen as the clock leaves `tick`.
function simulatorReplay(demo, tick) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lh-best-"));
  try {
    fs.writeFileSync(path.join(dir, "run.demo"), demo);
    const screen = path.join(dir, "screen.txt");
    const summary = execFileSync(simulator, ["--demo", path.join(dir, "run.demo"), "--summary",
                                             "--screen", `${tick}:${screen}`], { encoding: "utf8" });
    return { facts: JSON.parse(summary), screen: fs.readFileSync(screen, "utf8") };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

describe("best runs in the page", { timeout: 240000 }, () => {
  const shared = useBrowserAndSite();

  test("two runs are listed best first; the best replays to the score listed", async () => {
    const { page, errors } = await openGame(shared.browser, shared.site.url, "12:00:00");
    assert.equal(await page.$eval("#best-runs", (list) => list.hidden), true, "none kept yet");
    // The first run blows up at tick 223; Y, a key at the title, and the second flies
    // longer, ends better, and ranks first. Escape at its closing box ends no run.
    await play(page, [
      { tick: 40, press: "Space" }, { tick: 60, press: "Numpad4" }, { tick: 61, press: "Numpad4" },
      { tick: 75, press: "Numpad6" }, { tick: 90, press: "Numpad2" }, { tick: 110, press: "Numpad8" },
      { tick: 330, press: "KeyY" }, { tick: 360, press: "Space" },
    ], []);
    await stepTo(page, 700);
    await pressKey(page, "Escape");
    await page.evaluate(() => window.lunarHopper.step(1));
    await page.waitForFunction(() => window.lunarHopper.state.ended === 0);

    const runs = (await keptList(page)).split("\n").slice(1, -1).map((line) => line.split(" "));
    assert.equal(runs.length, 2);
    assert.deepEqual(runs.map((run) => run[5]), ["crash", "crash"]);
    assert.equal(runs[1][6], "223");
    assert.ok(Number(runs[0][6]) > 360, "best first: the later run");
    await page.waitForFunction(() => document.querySelectorAll("#best-runs tbody tr").length === 2);
    const shown = await shownList(page);
    assert.deepEqual(shown.map((row) => row.slice(0, 4)),
                     runs.map((run, i) => [String(i + 1), run[1], run[3], run[5]]));
    for (const [i, row] of shown.entries()) {
      assert.equal(row[4], runs[i][7].replace("T", " "));
      assert.equal(row[5], "Replay");
    }
    assert.ok(Number(runs[0][1]) > Number(runs[1][1]));

    // Each demo is the session up to its run's end: the simulator gives the run's facts.
    const demos = await page.evaluate((names) => names.map(
      (name) => localStorage.getItem(`lunar-hopper.best-run/${name}`)), runs.map((run) => run[9]));
    for (const [i, demo] of demos.entries()) {
      assert.match(demo, new RegExp(`\nend ${runs[i][6]}\n$`));
    }
    const endTick = Number(runs[0][6]);
    const expected = simulatorReplay(demos[0], endTick - 1);
    assert.deepEqual([expected.facts.score, expected.facts.distance, expected.facts.ending],
                     [Number(runs[0][1]), Number(runs[0][3]), "crash"]);

    // Its button replays it in the page to the same screens; a replay keeps no run.
    await page.click("#best-runs tbody tr:first-child button");
    await page.waitForFunction(() => window.lunarHopper.state.replaying &&
                                     window.lunarHopper.state.waitingAt === 0);
    await stepTo(page, endTick - 1);
    assert.equal(await screenText(page), expected.screen);
    await pressKey(page, "Escape");
    await page.evaluate(() => window.lunarHopper.step(1));
    await page.waitForFunction(() => window.lunarHopper.state.ended !== null);
    assert.match(await page.$eval("#notice", (notice) => notice.innerText), /The replay has ended/);
    assert.equal((await keptList(page)).split("\n").length, 4);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a run another game version recorded is listed but cannot be replayed", async () => {
    const { page, errors } = await openGame(shared.browser, shared.site.url, "12:00:00", () => {
      localStorage.setItem("lunar-hopper.best-runs", "lunar-hopper-best-runs 1\n" +
        "run 2000.5 2000.5 250 0 escape 900 2026-11-02T08:30:00 0.9 best-run-20261102-083000-900.demo\n");
      localStorage.setItem("lunar-hopper.best-run/best-run-20261102-083000-900.demo", "old");
    });
    await page.waitForFunction(() => document.querySelectorAll("#best-runs tbody tr").length === 1);
    assert.deepEqual(await shownList(page), [["1", "2000.5", "250", "escape", "2026-11-02 08:30:00",
                                              "not replayable: recorded by game version 0.9"]]);
    assert.equal(await page.$("#best-runs button"), null);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
