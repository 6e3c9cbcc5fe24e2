"use strict";
// The speaker in headless Chromium: the first notes of the title tune as they reach
// the audio output (the worklet's own output blocks, copied back), sample for sample
// the simulator's sound, at the tune's pitch and with its lengths.
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { useBrowserAndSite } = require("./browser.js");
const { openGame } = require("./game_page.js");

const { kRate, kTimerHz, simulatorSound, firstTones } = require("./sound_samples.js");

const shared = useBrowserAndSite();

// The worklet, and the ScriptProcessorNode the page falls back on where a browser has
// no worklets (taken away here before the page loads).
for (const output of ["AudioWorklet", "ScriptProcessorNode"]) {
  test(`the title tune's first notes reach the audio output (${output}) as the simulator plays them`,
       { timeout: 120000 }, async () => {
    const start = "12:00:00";
    const ticks = 40;  // the title tune's first phrase starts at tick 0
    const { page } = await openGame(shared.browser, shared.site.url, start, output === "AudioWorklet" ? null :
        () => Object.defineProperty(BaseAudioContext.prototype, "audioWorklet", { get: () => undefined }));
    const worklet = await page.evaluate(() => Boolean(new AudioContext().audioWorklet));
    assert.equal(worklet, output === "AudioWorklet");
    // A click turns the sound on (as the first key press would), unseen by the game.
    await page.mouse.click(10, 10);
    await page.waitForFunction(() => window.lunarHopper.speaker.running, { timeout: 10000 });
    const captured = await page.evaluate(async (n) => {
      const { lunarHopper } = window;
      lunarHopper.speaker.tap(true);
      // The clock moves on in real time, a little ahead at first so that the speaker
      // never runs dry while the test's own timers jitter.
      await lunarHopper.step(2);
      for (let i = 2; i < n; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 1000 * 65536 / 1193182));
        await lunarHopper.step(1);
      }
      await new Promise((resolve) => setTimeout(resolve, 400));  // the last samples play out
      lunarHopper.speaker.tap(false);
      return Array.from(lunarHopper.speaker.tapped.flatMap((block) => Array.from(block)),
                        (x) => Math.round(x * 32768));
    }, ticks);
    await page.close();

    const expected = simulatorSound(start, ticks);
    const heard = Int16Array.from(captured);
    const expectedTones = firstTones(expected, 3);
    const heardTones = firstTones(heard, 3);
    // D4 A4 >D4 at tempo 178 in octave 3 (whose A is 880 Hz): D at 587.3 Hz, A at 880,
    // the D above at 1174.7.
    const pitches = [587.33, 880.0, 1174.66];
    // Each a quarter note played normal: 7/8 of 134 base units, 175 playback ticks.
    const toneSamples = Math.floor(175 * 2048 * kRate / kTimerHz);
    for (let n = 0; n < 3; ++n) {
      assert.ok(Math.abs(heardTones[n].hz - pitches[n]) < pitches[n] * 0.01,
                `note ${n + 1} at ${heardTones[n].hz.toFixed(1)} Hz`);
      assert.ok(Math.abs(heardTones[n].samples - toneSamples) < 100,
                `note ${n + 1} lasts ${heardTones[n].samples} samples`);
      assert.equal(heardTones[n].start - heardTones[0].start,
                   expectedTones[n].start - expectedTones[0].start, `note ${n + 1} starts on time`);
    }
    // And the samples themselves, from the first sounding one through the third note.
    const span = expectedTones[2].start + expectedTones[2].samples - expectedTones[0].start;
    const from = heardTones[0].start;
    assert.deepEqual(Array.from(heard.subarray(from, from + span)),
                     Array.from(expected.subarray(expectedTones[0].start,
                                                  expectedTones[0].start + span)));
  });
}
