// Keystroke to updated list, in a real browser: the app (Release build) serves catalogues of
// 300 and of 10,000 generated recipes from loopback; headless Chromium types into the search
// field, and the page itself times from the keydown event to the DOM mutation that shows the
// new list. Prints the median and spread of each kind of keystroke per catalogue size.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target OmbriRecipes ombri-catalogue ombri-demo-catalogue
//   node bench/recipe-list-browser/measure.mjs [BUILD_DIR] [ROUNDS]   # build/release, 25
import {execFile, spawn} from 'node:child_process';
import {once} from 'node:events';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(repository, 'package.json'));
const {chromium} = require('playwright-core');
const run = promisify(execFile);

const build = path.resolve(process.argv[2] ?? path.join(repository, 'build/release'));
const rounds = Number(process.argv[3] ?? 25);
const sizes = (process.env.OMBRI_BENCH_SIZES ?? "300,10000").split(",").map(Number);
const rowNameSelector = '.ui-list .ui-navigation-link .ui-hstack > .ui-text:first-child';

const syllables = ['ka', 'Po', 'tra', 'ne', 'Gold', 'li', 'vé', 'mo',
                   'Ro', 'sa', 'ür', 'chrome', 'xi', 'Be', 'lu', 'dan'];
const cameras = ['GR III', 'GR IIIx', 'GR IV', 'GR, GR II'];

// Recipes with two- to four-syllable names (a fifth hold a "k"), as the C++ list benchmark
// makes them; a fixed seed keeps runs comparable.
function generatedRecipes(count) {
  // mulberry32: exact in 32-bit integer arithmetic, unlike a multiply in doubles.
  let seed = 20240611;
  const random = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return (t ^ (t >>> 14)) >>> 0;
  };
  return Array.from({length: count}, (_, index) => {
    let name = '';
    const parts = 2 + (random() % 3);
    for (let part = 0; part < parts; part += 1) name += syllables[random() % syllables.length];
    return {
      'Recipe': `${name} ${index % 97}`,
      'Recipe ID': String(index),
      'Collection': `Collection ${index % 12}`,
      'Camera': cameras[index % cameras.length],
      'Effect': 'Positive Film',
      'Color or B&W': index % 3 === 0 ? 'B&W' : 'Color',
    };
  });
}

async function readUntil(child, pattern) {
  let output = '';
  child.stdout.setEncoding('utf8');
  while (!pattern.test(output)) {
    const [chunk] = await Promise.race([
      once(child.stdout, 'data'),
      once(child, 'exit').then(([code]) => {
        throw new Error(`${child.spawnfile} ended with status ${code}: ${output}`);
      }),
    ]);
    output += chunk;
  }
  return output.match(pattern)[1];
}

async function stop(child) {
  if (child.exitCode !== null) return;
  const ended = once(child, 'exit');
  child.kill('SIGTERM');
  await ended;
}

// Starts watching the list: resolves with milliseconds from the next keydown to the first
// mutation after which the rows are `expected` ("narrow": every name holds a k; "wide": some
// name lacks one).
function armMeasurement(page, expected) {
  return page.evaluate(([selector, mode]) => {
    window.measurement = new Promise((resolve) => {
      let start;
      document.addEventListener('keydown', () => { start = performance.now(); },
                                {capture: true, once: true});
      const isShown = () => {
        const names = [...document.querySelectorAll(selector)]
                          .map((name) => name.textContent.toLowerCase());
        if (names.length === 0) return false;
        return mode === 'narrow' ? names.every((name) => name.includes('k'))
                                 : names.some((name) => !name.includes('k'));
      };
      const observer = new MutationObserver(() => {
        if (start === undefined || !isShown()) return;
        observer.disconnect();
        resolve(performance.now() - start);
      });
      observer.observe(document.getElementById('ui-root'),
                       {subtree: true, childList: true, characterData: true, attributes: true});
    });
  }, [rowNameSelector, expected]);
}

async function keystroke(page, key, expected) {
  await armMeasurement(page, expected);
  await page.keyboard.press(key);
  return page.evaluate(() => window.measurement);
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (fraction) => sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
  return {median: at(0.5), p10: at(0.1), p90: at(0.9)};
}

async function measureSize(browser, count) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ombri-list-bench-'));
  const data = path.join(work, 'recipes.json');
  fs.writeFileSync(data, JSON.stringify({recipes: generatedRecipes(count), options: []}));
  await run(path.join(build, 'tools/ombri-demo-catalogue'), [data, path.join(work, 'Ombri+Recipes.xlsx')]);
  const server = spawn(path.join(build, 'tools/ombri-catalogue'), ['serve', work, '--port', '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const serverAddress = await readUntil(server, /(http:\/\/127\.0\.0\.1:\d+)/);
  const deviceRoot = path.join(work, 'device');
  fs.mkdirSync(deviceRoot);
  const app = spawn(path.join(build, 'app/OmbriRecipes'), ['--device-root', deviceRoot], {
    env: {...process.env, OMBRI_CATALOGUE_URL: `${serverAddress}/Ombri+Recipes.xlsx`,
          LANG: 'en_US.UTF-8', LC_ALL: ''},
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  try {
    const address = await readUntil(app, /^OmbriRecipes: (\S+)\n/m);
    const page = await browser.newPage({viewport: {width: 420, height: 860}});
    await page.goto(address);
    await page.locator('.ui-split').waitFor({state: 'detached'});
    await page.locator(rowNameSelector).first().waitFor();
    await page.getByRole('searchbox', {name: 'Search'}).click();
    const narrowing = [];
    const widening = [];
    for (let round = 0; round < rounds; round += 1) {
      narrowing.push(await keystroke(page, 'k', 'narrow'));
      widening.push(await keystroke(page, 'Backspace', 'wide'));
    }
    await page.close();
    return {count, narrowing: summary(narrowing), widening: summary(widening)};
  } finally {
    await stop(app);
    await stop(server);
    fs.rmSync(work, {recursive: true, force: true});
  }
}

const browser = await chromium.launch({
  executablePath: process.env.OMBRI_CHROMIUM || '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const results = [];
  for (const count of sizes) results.push(await measureSize(browser, count));
  const format = ({median, p10, p90}) =>
      `${median.toFixed(1)} ms (p10 ${p10.toFixed(1)}, p90 ${p90.toFixed(1)})`;
  for (const {count, narrowing, widening} of results) {
    console.log(`${count} recipes: typing "k" ${format(narrowing)}; ` +
                `Backspace ${format(widening)}`);
  }
  const [small, large] = results;
  console.log(`10,000 / 300, medians: typing ${(large.narrowing.median / small.narrowing.median)
                  .toFixed(1)} ×, Backspace ${(large.widening.median / small.widening.median)
                  .toFixed(1)} ×`);
} finally {
  await browser.close();
}
