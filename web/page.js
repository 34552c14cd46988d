// The page: reads the inputs, runs the calculator on the matching command
// line (the options form) through window.cwcalcRun, and shows what it
// prints. Every figure comes from the program; the page computes none.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const SVG = "http://www.w3.org/2000/svg";
  // Every band and its channels, as the program lists them.
  let bands = [];
  let generation = 0;

  // The command-line arguments for the inputs, before the output option.
  function designArgs() {
    const diameter = $("diameter").value.trim() + ($("unit").value === "in" ? "in" : "");
    if (byFrequency()) {
      return ["--mhz=" + $("mhz").value.trim(), diameter];
    }
    return ["--band=" + $("band").value, diameter, $("channel").value];
  }

  function byFrequency() {
    return document.querySelector('input[name="by"]:checked').value === "mhz";
  }

  function mm(value, digits) {
    return value === null ? "none" : value.toFixed(digits === undefined ? 2 : digits) + " mm";
  }

  async function fillBands() {
    const result = await window.cwcalcRun(["--list-channels", "--json"]);
    bands = JSON.parse(result.stdout).bands;
    $("band").replaceChildren(...bands.map((b, i) => {
      const option = document.createElement("option");
      option.value = b.band;
      option.textContent = b.band + " GHz";
      option.selected = i === 0;
      return option;
    }));
  }

  function fillChannels() {
    const band = bands.find((b) => b.band === $("band").value);
    $("channel").replaceChildren(...band.channels.map((c) => {
      const option = document.createElement("option");
      option.value = String(c.channel);
      option.textContent = c.channel + " (" + c.frequency_mhz + " MHz)";
      option.selected = c.channel === band.suggested_channel;
      return option;
    }));
  }

  function showVerdict(json) {
    const verdict = $("verdict");
    verdict.textContent = "Verdict: " + json.verdict;
    verdict.className = "verdict " + { "single": "single", "multimode": "multimode", "too narrow": "narrow" }[json.mode];
  }

  // The can seen from the side, to scale: back at the left, the probe hole
  // at its distance, the probe reaching in from the socket's wall.
  function drawCan(json) {
    const svg = $("drawing");
    svg.replaceChildren();
    const add = (name, attributes, text) => {
      const element = document.createElementNS(SVG, name);
      for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
      if (text !== undefined) element.textContent = text;
      svg.appendChild(element);
      return element;
    };
    if (json.probe_to_back_mm === null || json.min_can_length_mm === null) {
      add("text", { x: 20, y: 100, "font-size": 16 }, "No drawing: the can does not carry this frequency.");
      return;
    }
    const length = Math.max(json.min_can_length_mm, json.probe_to_back_mm * 1.2);
    const scale = Math.min(560 / length, 130 / json.diameter_mm);
    const x0 = 40;
    const y0 = 40;
    const w = length * scale;
    const h = json.diameter_mm * scale;
    svg.setAttribute("viewBox", "0 0 640 " + Math.ceil(y0 + h + 40));
    add("rect", { x: x0, y: y0, width: w, height: h, fill: "#f6f8fa", stroke: "#1b1f24", "stroke-width": 1.5 });
    add("line", { x1: x0, y1: y0, x2: x0, y2: y0 + h, stroke: "#1b1f24", "stroke-width": 5 });
    const px = x0 + json.probe_to_back_mm * scale;
    add("rect", { x: px - 6, y: y0 - 10, width: 12, height: 10, fill: "#57606a" });
    add("line", { x1: px, y1: y0, x2: px, y2: y0 + json.probe_length_mm * scale, stroke: "#cf222e", "stroke-width": 3 });
    const cx = x0 + json.min_can_length_mm * scale;
    add("line", { x1: cx, y1: y0 - 4, x2: cx, y2: y0 + h + 4, stroke: "#9a6700", "stroke-dasharray": "5 4", "stroke-width": 1.5 });
    add("text", { x: x0, y: y0 - 16, "font-size": 13 }, "closed back");
    add("text", { x: px + 10, y: y0 - 2, "font-size": 13 }, "probe " + json.probe_to_back_mm.toFixed(2) + " mm from the back");
    add("text", { x: x0, y: y0 + h + 22, "font-size": 13 },
      "can at least " + json.min_can_length_mm.toFixed(1) + " mm long, " + json.diameter_mm.toFixed(1) + " mm across");
  }

  function showPositions(json) {
    const body = $("positions").tBodies[0];
    body.replaceChildren(...json.band_positions.map((p) => {
      const row = document.createElement("tr");
      if (p.channel === json.channel) row.className = "chosen";
      for (const cell of [p.channel, p.frequency_mhz, p.probe_to_back_mm === null ? "none" : p.probe_to_back_mm.toFixed(2)]) {
        const td = document.createElement("td");
        td.textContent = String(cell);
        row.appendChild(td);
      }
      return row;
    }));
  }

  async function update() {
    const mine = ++generation;
    const args = designArgs();
    const [json, text] = await Promise.all([
      window.cwcalcRun(["--json", ...args]),
      window.cwcalcRun(["--check", ...args]),
    ]);
    if (mine !== generation) return;  // the inputs changed meanwhile
    $("message").textContent = json.status === 0 ? "" : json.stderr.trim();
    $("result").hidden = json.status !== 0;
    if (json.status !== 0) return;
    const figures = JSON.parse(json.stdout);
    showVerdict(figures);
    $("probe-to-back").textContent = mm(figures.probe_to_back_mm);
    $("probe-length").textContent = mm(figures.probe_length_mm);
    const [low, high] = figures.single_mode_diameter_mm;
    $("window").textContent = low.toFixed(2) + " to " + high.toFixed(2) + " mm";
    $("can-length").textContent = mm(figures.min_can_length_mm, 1);
    drawCan(figures);
    showPositions(figures);
    $("report").textContent = text.stdout;
  }

  async function openTemplate() {
    const result = await window.cwcalcRun(["--template=-", ...designArgs()]);
    if (result.status !== 0) {
      $("message").textContent = result.stderr.trim();
      return;
    }
    const url = URL.createObjectURL(new Blob([result.stdout], { type: "image/svg+xml" }));
    window.open(url, "_blank");
  }

  async function start() {
    await fillBands();
    fillChannels();
    for (const id of ["diameter", "unit", "channel", "mhz"]) {
      $(id).addEventListener("input", update);
    }
    $("band").addEventListener("input", () => { fillChannels(); update(); });
    for (const radio of document.querySelectorAll('input[name="by"]')) {
      radio.addEventListener("change", () => {
        $("by-channel").hidden = byFrequency();
        $("by-mhz").hidden = !byFrequency();
        update();
      });
    }
    $("template").addEventListener("click", openTemplate);
    await update();
    document.body.dataset.ready = "true";
  }

  start();
})();
