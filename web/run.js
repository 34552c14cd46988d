// Runs the calculator, compiled to WebAssembly, on an argument vector, as
// the console runs the program: invoked as "cwcalc", with the arguments
// given. Resolves to {status, stdout, stderr, files}: the exit status, the
// bytes written to each stream as text, and for each name of outputs (the
// files the arguments ask it to write, in its own memory) their text, or
// null where it wrote none. Each run gets a fresh instance, so that nothing
// from one run reaches the next.
// Works in a page (window.cwcalcRun) and in Node (module.exports.cwcalcRun,
// with createCwcalc from cwcalc.js).
(function (global) {
  "use strict";

  // The bytes the program is given for an argument: its UTF-8, except that
  // a lone surrogate (which a JavaScript string may hold and no UTF-8 can
  // carry) becomes its three-byte form ED A0 80 to ED BF BF, which is not
  // valid UTF-8. The program then refuses it as the console refuses any
  // invalid byte, instead of reading another character in its place.
  function argumentBytes(text) {
    const bytes = [];
    for (let i = 0; i < text.length; ++i) {
      let code = text.charCodeAt(i);
      const next = i + 1 < text.length ? text.charCodeAt(i + 1) : 0;
      if (code >= 0xd800 && code <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
        code = 0x10000 + ((code - 0xd800) << 10) + (next - 0xdc00);
        ++i;
      }
      if (code < 0x80) {
        bytes.push(code);
      } else if (code < 0x800) {
        bytes.push(0xc0 | (code >> 6), 0x80 | (code & 63));
      } else if (code < 0x10000) {
        bytes.push(0xe0 | (code >> 12), 0x80 | ((code >> 6) & 63), 0x80 | (code & 63));
      } else {
        bytes.push(0xf0 | (code >> 18), 0x80 | ((code >> 12) & 63), 0x80 | ((code >> 6) & 63),
          0x80 | (code & 63));
      }
    }
    return bytes;
  }

  function runWith(factory, args, outputs = []) {
    const out = [];
    const err = [];
    const decode = (bytes) => new TextDecoder("utf-8").decode(new Uint8Array(bytes));
    return factory({
      thisProgram: "cwcalc",
      noInitialRun: true,
      // Every byte the program writes, as it writes it.
      preRun: [(module) => module.FS.init(null,
        (byte) => { if (byte !== null) out.push(byte); },
        (byte) => { if (byte !== null) err.push(byte); })],
      print: () => {},
      printErr: () => {},
      // The program's exit ends the run, not the page or Node.
      quit: () => {},
    }).then((module) => {
      const bytes = args.map((arg) => argumentBytes(String(arg)));
      // The runtime copies each argument onto the stack as UTF-8; it is
      // given a stand-in of as many ASCII letters as the argument has
      // bytes, and the argument's own bytes are written over it just
      // before main starts.
      const main = module._main;
      module._main = (argc, argv) => {
        const heap = module.HEAPU8;
        const pointers = module.HEAPU32;
        bytes.forEach((b, i) => heap.set(b, pointers[(argv >> 2) + 1 + i]));
        return main(argc, argv);
      };
      const status = module.callMain(bytes.map((b) => "x".repeat(b.length)));
      const files = {};
      for (const name of outputs) {
        const found = module.FS.analyzePath(name);
        // A file the program wrote can stand here with no permission bits,
        // which this file system would not read back; the reader gives
        // itself leave first.
        if (found.exists) module.FS.chmod(name, 0o600);
        files[name] = found.exists ? decode(module.FS.readFile(name)) : null;
      }
      return { status: status, stdout: decode(out), stderr: decode(err), files: files };
    });
  }
  if (typeof module === "object" && module.exports) {
    module.exports.runWith = runWith;
    module.exports.argumentBytes = argumentBytes;
  }
  if (typeof window === "object" && typeof createCwcalc === "function") {
    window.cwcalcRun = (args, outputs) => runWith(createCwcalc, args, outputs);
  }
})(this);
