"use strict";
// Installable and playable offline, when the page is served: the manifest, and the
// service worker that keeps the site in the browser's cache. A page opened from a
// file needs neither (and may have neither: browsers refuse both there).
(() => {
  if (!/^https?:$/.test(location.protocol) || !("serviceWorker" in navigator)) return;
  const manifest = document.createElement("link");
  manifest.rel = "manifest";
  manifest.href = "manifest.webmanifest";
  document.head.append(manifest);
  navigator.serviceWorker.register("service-worker.js").catch((error) => {
    console.warn("the game will not play offline:", error);
  });
})();
