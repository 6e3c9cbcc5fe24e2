"use strict";
// The speaker's ring (web/speaker.js) on its own, in node: the game's samples held by
// their number, a later span replacing an earlier one, the output a set delay behind
// the game clock, stepping back onto it only in silence, and a tone it went past in
// silence heard from its start.
const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const repository = path.join(__dirname, "..", "..");
const source = fs.readFileSync(path.join(repository, "web", "speaker.js"), "utf8");
// The following rule as the site's build writes it into speaker.js: from the window's.
const speakerRule = Object.fromEntries(
    [...fs.readFileSync(path.join(repository, "src", "backends", "live", "speaker_rule.inc"), "utf8")
        .matchAll(/^LH_SPEAKER_RULE\(([a-z_]+), ([0-9]+)\)/gm)].map((m) => [m[1], Number(m[2])]));
const { SampleRing, Speaker } =
    vm.runInNewContext(`${source}; ({ SampleRing: speakerRing(), Speaker })`, { speakerRule });

const kBlock = 128;
const settings = { size: 4096, delay: 300, quietStep: 300, hardStep: 2000, catchUp: 1000 };
const tone = (n, value = 16000) => new Int16Array(n).fill(value);
const ramp = (first, n) => Int16Array.from({ length: n }, (_, i) => first + i);

// The output's next `blocks` blocks as 16-bit samples.
function play(ring, blocks, following) {
  const heard = [];
  for (let b = 0; b < blocks; ++b) {
    const out = new Float32Array(kBlock);
    ring.read(out, following);
    heard.push(...Array.from(out, (x) => Math.round(x * 32768)));
  }
  return heard;
}

describe("the speaker's ring", () => {
  test("on its own pace: a later span replaces the samples it covers, and the output " +
       "waits where the samples end", () => {
    const ring = new SampleRing(settings);
    ring.write(0, ramp(1, 300), null);
    ring.write(200, ramp(5001, 100), null);  // the same samples, said again otherwise
    const heard = play(ring, 3, false);
    assert.deepEqual(heard.slice(0, 300), [...ramp(1, 200), ...ramp(5001, 100)]);
    assert.ok(heard.slice(300).every((s) => s === 0), "silence past the samples");
    ring.write(300, ramp(9001, kBlock), null);
    assert.deepEqual(play(ring, 1, false), [...ramp(9001, kBlock)], "no sample skipped");
  });

  test("following the game clock: a delay behind it, running on through a stall, and " +
       "back on it at the next span; a start the output comes late to is heard whole", () => {
    const ring = new SampleRing(settings);
    ring.write(1200, ramp(1, 1000), 1400);  // the clock at 1400: the output at 1100
    assert.deepEqual(play(ring, 1, true).slice(100), [...ramp(1, kBlock - 100)]);
    play(ring, 10, true);  // past the samples: silence, and the output waits for a span
    assert.equal(ring.playing, false);
    ring.write(5000, ramp(1, 1000), 5400);  // the output at 5100 would miss the start
    assert.deepEqual(play(ring, 1, true), [...ramp(1, kBlock)]);
  });

  test("out of step, the output steps back onto the game clock only in silence", () => {
    const ring = new SampleRing(settings);
    ring.write(0, tone(4000), 300);
    play(ring, 2, true);  // at 256, in the tone
    ring.write(0, tone(4000), 900);  // the clock says 600: 344 ahead, but a tone sounds
    assert.equal(ring.next, 256);
    ring.write(0, new Int16Array(4000), 900);  // the same samples gone silent
    play(ring, 1, true);
    ring.write(0, new Int16Array(4000), 1000);
    assert.equal(ring.next, 700, "stepped in silence");
    ring.write(0, tone(6000), 3500);  // beyond the hard limit: at once, tone or not
    assert.equal(ring.next, 3200);
  });

  test("a tone the output went past in silence is heard from its start, if it began " +
       "no further back than the catch-up", () => {
    const lateTone = Int16Array.from({ length: 2000 }, (_, i) => (i >= 400 ? 16000 : 0));
    for (const [catchUp, next] of [[1000, 400], [100, 512]]) {
      const ring = new SampleRing({ ...settings, catchUp });
      ring.write(0, new Int16Array(2000), 300);
      play(ring, 4, true);  // at 512, silent all along
      ring.write(0, lateTone, 812);  // the tone from 400 on, told only now
      assert.equal(ring.next, next, `catch-up ${catchUp}`);
      assert.ok(play(ring, 1, true).every((s) => s === 16000), "the tone plays on");
    }
  });

  // The cases the window's renderer is tested on (tests/data/speaker_cases.txt), with
  // the page's own settings: the output asks for 128-frame blocks, and at every PC
  // timer tick the game hands over two ticks of the tune from the tick's start.
  test("every tone is heard whole however the output asks, as in the window", () => {
    const cases = fs.readFileSync(path.join(repository, "tests", "data", "speaker_cases.txt"), "utf8")
        .split("\n").filter((line) => line && !line.startsWith("#")).map((line) => {
          const [name, ...numbers] = line.split("|");
          const [firstAskMs, prefill, stallAtMs, stallMs, jitterMs, pace] = numbers.map(Number);
          return { name, firstAskMs, prefill, stallAtMs, stallMs, jitterMs, pace };
        });
    assert.ok(cases.length >= 5);
    const rate = 48000;
    const tickStart = (tick) => Math.floor(tick * 2048 * rate / 1193182);  // a playback tick's
    const clockTick = (n) => tickStart(n * 32);
    const voice = (tick) => (tick < 262 ? 1193180 / 2711 : tick >= 299 && tick < 561 ? 1193180 / 5423 : 0);
    const sampleOf = (n) => {
      let tick = Math.floor(n * 1193182 / (2048 * rate));
      while (tickStart(tick + 1) <= n) ++tick;
      const hz = voice(tick);
      return hz === 0 ? 0 : ((n * hz / rate) % 1 < 0.5 ? 16000 : -16000);
    };
    const settings = Speaker.ringSettingsAt(rate, kBlock, 0);
    for (const device of cases) {
      const ring = new SampleRing(settings);
      let random = 7;
      const late = () => {  // the same unevenness on every run
        random = (random * 1103515245 + 12345) % 2147483648;
        return random / 2147483648 * device.jitterMs / 1000;
      };
      const heard = [];
      let written = -1;  // the last clock tick whose span the game handed over
      let due = settings.delay / rate + device.firstAskMs / 1000;
      let stalled = false;
      for (let ask = 0; heard.length < 1.6 * rate; ++ask) {
        if (device.stallMs > 0 && !stalled && due >= device.stallAtMs / 1000) {
          due += device.stallMs / 1000;
          stalled = true;
        }
        const at = ask < device.prefill - 1 ? settings.delay / rate + device.firstAskMs / 1000
                                            : due + late();
        if (ask >= device.prefill - 1) due += device.pace * kBlock / rate;
        // The game's spans up to this moment, each with the clock where it stood.
        while (clockTick(written + 1) <= at * rate) {
          ++written;
          const first = clockTick(written);
          const samples = Int16Array.from({ length: clockTick(written + 2) - first },
                                          (_, i) => sampleOf(first + i));
          ring.write(first, samples, first);
        }
        const out = new Float32Array(kBlock);
        ring.read(out, true);
        heard.push(...out);
      }
      // The tones: runs of loud samples that 8 quiet ones do not interrupt.
      const runs = [];
      let quiet = 9;
      heard.forEach((x, i) => {
        if (Math.abs(x) < 0.1) { ++quiet; return; }
        if (quiet > 8) runs.push([i, i]); else runs[runs.length - 1][1] = i;
        quiet = 0;
      });
      assert.equal(runs.length, 2, `${device.name}: two tones`);
      for (const [first, last] of runs) {
        assert.ok(Math.abs(last - first + 1 - tickStart(262)) <= 3,
                  `${device.name}: a tone of ${last - first + 1} samples, not ${tickStart(262)}`);
      }
      const gap = runs[1][0] - runs[0][1];
      assert.ok(gap >= tickStart(5), `${device.name}: a gap of ${gap} samples`);
      if (device.firstAskMs === 0 && device.stallMs === 0 && device.pace === 1) {
        assert.ok(Math.abs(gap - (tickStart(299) - tickStart(262))) <= rate / 1000 * (1 + device.jitterMs / 2),
                  `${device.name}: the gap is ${gap} samples`);
      }
    }
  });
});
