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

const source = fs.readFileSync(path.join(__dirname, "..", "..", "web", "speaker.js"), "utf8");
const SampleRing = vm.runInNewContext(`${source}; speakerRing()`, {});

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
       "back on it at the next span", () => {
    const ring = new SampleRing(settings);
    ring.write(1000, ramp(1, 1000), 1500);  // the clock at 1500: the output at 1200
    assert.deepEqual(play(ring, 1, true), [...ramp(201, kBlock)]);
    play(ring, 10, true);  // past the samples: silence, and the output waits for a span
    assert.equal(ring.playing, false);
    ring.write(5000, ramp(1, 1000), 5400);
    assert.deepEqual(play(ring, 1, true), [...ramp(101, kBlock)]);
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
});
