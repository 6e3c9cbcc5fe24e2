"use strict";
// How late the browser's sound is (run after make web; node bench/web/sound_latency_bench.js
// [site folder]): the game on the browser's own clock at the title, the sound started by
// a Shift key the game never sees, and for every note of the title tune the time from
// the moment the game clock reached the note's first sample to the moment the audio
// output's worklet sent that sample out.
//
// LH_EACH_NOTE=1 lists every note's figure too.
//
// The game clock's moments are taken at the page: the first picture the game shows in
// each tick comes right after that tick's work, which may itself run late (a timer that
// ends late); the earliest of them, against the ticks' own spacing, sets the clock's
// grid, and a note's moment is its tick's place on that grid, whenever the game got to
// run the tick.
// The worklet's moments are the arrival of each output block it copies back, so they
// include that message's way back to the page (well under a millisecond).
const path = require("node:path");
const { launchBrowser, serveSite } = require("../../tests/web/browser.js");

const kRate = 48000;
const kListenSeconds = Number(process.env.LH_LISTEN_SECONDS || 12);
const kLoud = 2000;        // a sample of a tone, not of the filter's tail
const kQuietBefore = 200;  // samples of quiet before a note's first loud sample

// The first sample of playback tick `tick` at 48 kHz, as the game counts it.
const playbackTickSample = (tick) => Math.floor(tick * 2048 * kRate / 1193182);
const clockTickSample = (tick) => playbackTickSample(tick * 32);

// The page's side, installed before its scripts: records every picture's tick and
// every span of samples the game hands the speaker, whatever shape the calls have.
function instrument() {
  const record = { firstShow: {}, sound: new Map(), blocks: [], blockTimes: [] };
  window.latencyRecord = record;
  let create;
  Object.defineProperty(window, "createLunarHopper", {
    configurable: true,
    get: () => create && ((args) => {
      const { page } = args;
      const show = page.show.bind(page);
      const play = page.play.bind(page);
      page.show = (rgba) => {
        const tick = window.lunarHopper.ticks();
        if (!(tick in record.firstShow)) record.firstShow[tick] = performance.now();
        show(rgba);
      };
      page.play = (...call) => {
        // One tick's samples as the clock leaves it, or samples from a given one.
        const [at, samples] = call.length === 1 ?
            [Math.floor((window.lunarHopper.ticks() - 1) * 32 * 2048 * 48000 / 1193182), call[0]] :
            call;
        for (let i = 0; i < samples.length; ++i) record.sound.set(at + i, samples[i]);
        play(...call);
      };
      return create(args);
    }),
    set: (value) => { create = value; },
  });
}

function onsets(value, first, last) {
  const found = [];
  let quiet = kQuietBefore;  // counts only within what is known
  for (let n = first; n < last; ++n) {
    const loud = Math.abs(value(n)) > kLoud;
    if (loud && quiet >= kQuietBefore) found.push(n);
    quiet = loud ? 0 : quiet + 1;
  }
  return found;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const siteDir = process.argv[2] ? path.resolve(process.argv[2]) : undefined;
  const site = await serveSite(siteDir);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(instrument);
    await page.goto(`${site.url}index.html?start=12:00:00`);
    await page.waitForFunction(() => window.lunarHopper && window.lunarHopper.ticks() > 2);
    await page.keyboard.press("Shift");  // starts the sound; the title stays
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
    const outcome = await page.evaluate(async (seconds) => {
      const { speaker } = window.lunarHopper;
      const record = window.latencyRecord;
      speaker.tap(true);
      // Each block's arrival, as the speaker keeps it.
      speaker.tapped.push = (block) => {
        record.blockTimes.push(performance.now());
        record.blocks.push(Array.from(block, (x) => Math.round(x * 32768)));
        return 0;
      };
      const tapStart = performance.now();
      await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
      speaker.tap(false);
      return {
        tapStart,
        firstShow: record.firstShow,
        sound: [...record.sound.entries()],
        blocks: record.blocks,
        blockTimes: record.blockTimes,
        baseLatency: speaker.context.baseLatency,
      };
    }, kListenSeconds);
    await page.close();

    // The notes as the game's clock has them.
    const sound = new Map(outcome.sound);
    const known = [...sound.keys()];
    const first = known.reduce((a, b) => Math.min(a, b));
    const last = known.reduce((a, b) => Math.max(a, b)) + 1;
    const tickOf = (n) => {
      let tick = Math.floor(n * 1193182 / (65536 * kRate));
      while (clockTickSample(tick + 1) <= n) ++tick;
      while (clockTickSample(tick) > n) --tick;
      return tick;
    };
    // The clock's grid: where tick 0 stands, from the tick shown earliest against it.
    const kTickMs = 65536 * 1000 / 1193182;
    const grid = Math.min(...Object.entries(outcome.firstShow)
      .map(([tick, ms]) => ms - Number(tick) * kTickMs));
    const notes = onsets((n) => sound.get(n) || 0, first, last)
      .filter((n) => tickOf(n) in outcome.firstShow)
      .map((n) => grid + tickOf(n) * kTickMs + (n - clockTickSample(tickOf(n))) * 1000 / kRate)
      .filter((due) => due > outcome.tapStart + 200);
    // The notes as they left the worklet.
    const heard = outcome.blocks.flat();
    const blockOf = [];
    outcome.blocks.forEach((block, b) => block.forEach(() => blockOf.push(b)));
    const sent = onsets((i) => heard[i], 0, heard.length).map((i) => outcome.blockTimes[blockOf[i]]);
    const late = [];
    for (const time of sent) {
      const due = notes.filter((t) => t <= time).pop();
      if (due !== undefined && time - due < 300) late.push(time - due);
    }
    if (late.length === 0) throw new Error("no note was heard");
    if (process.env.LH_EACH_NOTE) console.log(late.map((ms) => ms.toFixed(1)).join(" "));
    console.log(`site: ${siteDir || "build/web/site"}`);
    console.log(`audio output: base latency ${(outcome.baseLatency * 1000).toFixed(1)} ms`);
    console.log(`${late.length} notes of the title tune, from their moment on the game clock ` +
                `to their first sample leaving the worklet:`);
    console.log(`  median ${median(late).toFixed(1)} ms, least ${Math.min(...late).toFixed(1)} ms, ` +
                `most ${Math.max(...late).toFixed(1)} ms`);
  } finally {
    await browser.close();
    site.close();
  }
})();
