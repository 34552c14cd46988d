// The README's picture of the page: cwcalc.html opened from disk in
// headless Chromium at its start (a 90 mm can on channel 6).
// Usage: node screenshot.js CWCALC_HTML OUTPUT_PNG
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

async function main() {
  const [pagePath, output] = process.argv.slice(2);
  const executablePath = process.env.CHROMIUM ||
    execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath, args, userDataDir: fs.mkdtempSync("/tmp/cwcalc-chromium-") });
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
