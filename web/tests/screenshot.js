// The README's picture of the page: cwcalc.html opened from disk in
// headless Chromium at its start (a 90 mm can on channel 6).
// Usage: node screenshot.js CWCALC_HTML OUTPUT_PNG
"use strict";
const path = require("path");
const { launchChromium } = require("./cases.js");

async function main() {
  const [pagePath, output] = process.argv.slice(2);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 1150 });
    await page.goto("file://" + path.resolve(pagePath));
    await page.waitForSelector("body[data-ready]", { timeout: 20000 });
    await page.screenshot({ path: output });
  } finally {
    await browser.close();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
