"use strict";
// The game in headless Chromium on the browser's own clock, as a player has it: the
// clock keeps the PC timer's pace, keys arrive as they are pressed (quick presses
// within one tick each count), and Pause stops the clock.
const { before, describe, test } = require("node:test");
const assert = require("node:assert/strict");
const { useBrowserAndSite } = require("./browser.js");
const { simulatorSound, wholeTones } = require("./sound_samples.js");
const { pressKey } = require("./game_page.js");

const kTickMs = 1000 * 65536 / 1193182;  // the PC timer's tick, about 54.9 ms
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The ship's column on the screen's read-back. Between frames a star may be drawn in
// the ship's cell (the game erases the stars before it reads a cell back; the page's
// read-back does not), and then the cell reads as no character: read again a tick
// later, for as long as the slowest star takes to cross a cell, before saying there is
// no ship (null).
async function shipColumn(page) {
  for (let tries = 0; tries < 10; ++tries) {
    const text = await page.evaluate(() => window.lunarHopper.screenText());
    const row = text.split("\n").slice(0, 24).find((line) => line.includes("V"));
    if (row !== undefined) return row.indexOf("V") + 1;
    await sleep(kTickMs);
  }
  return null;
}

describe("the game on the browser's clock", { timeout: 120000 }, () => {
  const shared = useBrowserAndSite();
  let page;
  before(async () => {
    page = await shared.browser.newPage();
    await page.goto(`${shared.site.url}index.html?start=12:00:00`);
    await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.ticks() > 0,
                               { timeout: 20000 });
  });

  test("the clock keeps the PC timer's pace", async () => {
    const first = await page.evaluate(() => [window.lunarHopper.ticks(), performance.now()]);
    await sleep(2000);
    const last = await page.evaluate(() => [window.lunarHopper.ticks(), performance.now()]);
    const expected = (last[1] - first[1]) / kTickMs;
    assert.ok(Math.abs(last[0] - first[0] - expected) <= 2,
              `${last[0] - first[0]} ticks in ${(last[1] - first[1]).toFixed(0)} ms`);
  });

  test("the title tune's notes are heard whole, sample for sample the simulator's", async () => {
    await pressKey(page, "Shift");  // turns the sound on; the game never sees it
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
    const captured = await page.evaluate(async () => {
      const { lunarHopper } = window;
      // The output starts where the tune is, most likely within a note: the capture
      // starts after that one.
      await new Promise((resolve) => setTimeout(resolve, 500));
      lunarHopper.speaker.tap(true);
      await new Promise((resolve) => setTimeout(resolve, 3000));
      lunarHopper.speaker.tap(false);
      return { ticks: lunarHopper.ticks(),
               samples: lunarHopper.speaker.tapped.flatMap((block) => Array.from(block))
                   .map((x) => Math.round(x * 32768)) };
    });
    const expected = simulatorSound("12:00:00", captured.ticks + 10);
    const heard = wholeTones(captured.samples);
    assert.ok(heard.length >= 5, `${heard.length} whole notes heard`);
    // Each one the simulator's, in its order: nothing cut short, stretched or broken.
    const played = wholeTones(expected);
    const same = (a, b) => a.end - a.start === b.end - b.start &&
        expected.subarray(b.start, b.end).every((s, i) => s === captured.samples[a.start + i]);
    // The tune repeats its notes, so the first one heard may match several of the
    // simulator's: the place that counts is one where every note heard matches.
    const starts = played.flatMap((tone, index) => (same(heard[0], tone) ? [index] : []));
    assert.ok(starts.length > 0, `the first whole note heard (${heard[0].end - heard[0].start} ` +
              `samples) is one the simulator plays (${played.map((tone) => tone.end - tone.start)})`);
    const at = starts.find((start) => heard.every((tone, n) => start + n < played.length &&
                                                                same(tone, played[start + n])))
        ?? starts[0];
    for (const [n, tone] of heard.entries()) {
      assert.ok(same(tone, played[at + n]), `note ${n + 1} of those heard`);
    }
  });

  test("three quick presses within a tick move the ship three columns", async () => {
    await pressKey(page, "Space");  // leaves the title
    await page.waitForFunction(() => /V/.test(window.lunarHopper.screenText().split("\n")
                                                 .slice(0, 24).join("")), { timeout: 10000 });
    await sleep(200);
    const before = await shipColumn(page);
    await pressKey(page, "Numpad4");
    await pressKey(page, "Numpad4");
    await pressKey(page, "Numpad4");
    await sleep(4 * kTickMs);
    assert.equal(await shipColumn(page), before - 3);
  });

  test("an output that started quickly times a resume in the first silence, a slow one does not", async () => {
    const first = await page.evaluate(async () => {
      const { speaker } = window.lunarHopper;
      for (const start = performance.now(); speaker.quickResume === null &&
           performance.now() - start < 10000; ) {
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      return { startMs: speaker.startMs, quickStartMs: Speaker.quickStartMs,
               timed: speaker.quickResume !== null, resumeMs: speaker.lastResumeMs };
    });
    // Timed in the flight's first silence (the title tune has none): the first game
    // may rest in its silences too, not only after a pause.
    assert.equal(first.timed, first.startMs <= first.quickStartMs,
                 `started in ${first.startMs.toFixed(0)} ms, resumed in ${first.resumeMs} ms`);
  });

  test("Pause stops the clock and the sound until the next key", async () => {
    // The sound came on with the first key press.
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
    // Read while the stars still move: a star frozen in the ship's cell by the pause
    // would hide it for the whole pause. No key is pressed, so the ship stays there.
    const column = await shipColumn(page);
    await pressKey(page, "Pause");
    const paused = await page.evaluate(() => window.lunarHopper.ticks());
    await sleep(500);
    assert.equal(await page.evaluate(() => window.lunarHopper.ticks()), paused);
    assert.equal(await page.title(), "Lunar Hopper (paused)");
    assert.equal(await page.evaluate(() => window.lunarHopper.speaker.context.state), "suspended");
    await pressKey(page, "Numpad6");  // resumes; the ship does not move for it
    await sleep(6 * kTickMs);
    assert.ok(await page.evaluate(() => window.lunarHopper.ticks()) >= paused + 4);
    assert.equal(await shipColumn(page), column);
    assert.equal(await page.title(), "Lunar Hopper");
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
  });
  // After the pause, whose end timed the output's resume: where that took a few
  // milliseconds (Chromium, on a machine not too busy) the output rests; where it took
  // longer (Firefox ESR takes seconds) it does not. Which it was is the browser's and the
  // machine's, so the test holds the page to the rule for whichever it measured.
  test("in a flight's long silence the output rests where it resumes quickly; a sound " +
       "after the silence is heard whole", async () => {
    const outcome = await page.evaluate(async () => {
      const { speaker } = window.lunarHopper;
      const until = async (done, ms = 10000) => {
        for (const start = performance.now(); !done(); ) {
          if (performance.now() - start > ms) return false;
          await new Promise((resolve) => setTimeout(resolve, 5));
        }
        return true;
      };
      const quick = speaker.quickResume;
      // Without a rest, well past the silence a rest would have waited for.
      const rested = await until(() => speaker.resting, quick ? 10000 : 1500);
      const suspended = await until(() => speaker.context.state === "suspended", 1000);
      // What the game hands over from here on, by its sample numbers, a later span
      // replacing an earlier one's samples.
      const handed = new Map();
      const play = speaker.play.bind(speaker);
      speaker.play = (at, samples, now) => {
        samples.forEach((sample, i) => handed.set(at + i, sample));
        play(at, samples, now);
      };
      speaker.tap(true);
      const sounded = await until(() => handed.size > 0 && !speaker.resting);
      await new Promise((resolve) => setTimeout(resolve, 600));  // the sound plays out
      speaker.tap(false);
      speaker.play = play;
      // Samples not handed over are silence: some of it on either side of what was.
      const numbers = [...handed.keys()];
      const first = Math.min(...numbers) - 400;
      const given = new Int16Array(Math.max(...numbers) + 400 - first);
      for (const [n, sample] of handed) given[n - first] = sample;
      return { quick, rested, suspended, sounded, given: Array.from(given),
               heard: speaker.tapped.flatMap((block) => Array.from(block))
                 .map((x) => Math.round(x * 32768)) };
    });
    assert.notEqual(outcome.quick, null, "the resume after the pause was timed");
    if (!outcome.quick) {
      assert.ok(!outcome.rested && !outcome.suspended, "the output runs on through the silence");
    } else {
      assert.ok(outcome.rested, "the output rests in the flight's silence");
      assert.ok(outcome.suspended, "resting, the output is suspended");
    }
    assert.ok(outcome.sounded, "a sound comes after the silence");
    const [given] = wholeTones(outcome.given);
    const [heard] = wholeTones(outcome.heard);
    assert.ok(given && heard, "a whole tone handed over and heard");
    // Not cut short by a wake: the output is running before the tone's first sample.
    assert.ok(heard.end - heard.start >= given.end - given.start,
              `${heard.end - heard.start} samples heard of the ${given.end - given.start} handed over`);
  });
});
