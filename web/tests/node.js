// The WebAssembly module under Node against the console program on every
// case of the portability list: the same status, standard output and
// standard error, byte for byte (the banner's build time aside).
// Usage: node node.js CWCALC_JS NATIVE_CWCALC
"use strict";
const path = require("path");
const { portabilityCases, nativeRun, differences } = require("./cases.js");
const { runWith } = require("../run.js");

async function main() {
  const [modulePath, native] = process.argv.slice(2);
  const createCwcalc = require(path.resolve(modulePath));
  const cases = portabilityCases(native);
  const problems = [];
  for (const args of cases) {
    const page = await runWith(createCwcalc, args);
    problems.push(...differences(args, nativeRun(native, args), page));
  }
  if (problems.length > 0) {
    console.log(problems.slice(0, 20).join("\n"));
    console.log("FAIL: " + problems.length + " differences in " + cases.length + " cases");
    process.exit(1);
  }
  console.log("node: the module prints what the console prints on all " + cases.length + " cases");
}

main().catch((error) => { console.error(error); process.exit(1); });
