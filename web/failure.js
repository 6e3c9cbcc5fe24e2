"use strict";
// One readable line on the page for whatever keeps the game from running as it should
// (no WebAssembly, the game's script missing, no sound): beside the buttons, and over
// the picture when the game cannot run at all, instead of a bare black box.
function showFailure(text, { fatal = false } = {}) {
  const line = document.getElementById("failure");
  line.textContent = text;
  line.hidden = false;
  if (fatal) {
    document.getElementById("notice-text").textContent = text;
    document.getElementById("notice").hidden = false;
  }
}
