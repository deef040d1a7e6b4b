// Takes the README's screenshots of the recipe list: starts the demo as ./run does (demo
// photographs, demo workbook pointing at them, `ombri-catalogue serve`, the app on a fresh
// temporary device root), then photographs the page in headless Chromium, light mode, in the
// compact layout (420 × 860) and the split layout (1280 × 800, a recipe open).
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target OmbriRecipes ombri-catalogue ombri-demo-catalogue \
//     ombri-demo-photos
//   node tools/screenshots/take.mjs [BUILD_DIR] [OUT_DIR]   # build/release, docs/screenshots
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
const out = path.resolve(process.argv[3] ?? path.join(repository, 'docs/screenshots'));
const demoData = path.join(repository, 'tools/demo/recipes.json');
const program = (name) => path.join(build, name);

const shots = [
  {file: 'recipes-compact.png', viewport: {width: 420, height: 860}, openRecipe: null},
  {file: 'recipes-split.png', viewport: {width: 1280, height: 800}, openRecipe: 'Cherry Blossom Walk'},
];

// Reads a child's standard output until `pattern` matches; returns the first group.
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

// The demo catalogue in `folder`, served on loopback; returns the server and workbook address.
async function serveDemoCatalogue(folder) {
  await run(program('tools/ombri-demo-photos'), [demoData, path.join(folder, 'photos')]);
  const server = spawn(program('tools/ombri-catalogue'), ['serve', folder, '--port', '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const address = await readUntil(server, /(http:\/\/127\.0\.0\.1:\d+)/);
  // The server reads files per request, so the workbook may follow once its address is known.
  await run(program('tools/ombri-demo-catalogue'),
            [demoData, path.join(folder, 'Ombri+Recipes.xlsx'), '--photo-base', address]);
  return {server, url: `${address}/Ombri+Recipes.xlsx`};
}

async function startApp(deviceRoot, catalogueURL) {
  const app = spawn(program('app/OmbriRecipes'), ['--device-root', deviceRoot, '--port', '0'], {
    env: {...process.env, OMBRI_CATALOGUE_URL: catalogueURL, LANG: 'en_US.UTF-8', LC_ALL: ''},
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await readUntil(app, /^OmbriRecipes: (\S+)\n/m);
  return {app, address};
}

async function takeShot(browser, address, shot) {
  const context = await browser.newContext({viewport: shot.viewport, colorScheme: 'light'});
  const page = await context.newPage();
  await page.goto(address);
  const isSplit = shot.viewport.width >= 700;
  await page.locator('.ui-split').waitFor({state: isSplit ? 'attached' : 'detached'});
  const row = (name) => page.locator('.ui-list .ui-navigation-link', {hasText: name});
  await row('Harbour Morning').waitFor();
  if (shot.openRecipe) {
    await row(shot.openRecipe).click();
    await page.locator('.ui-split-detail .ui-title', {hasText: shot.openRecipe}).waitFor();
  }
  await page.waitForLoadState('networkidle');
  // Pictures below the fold load lazily and never complete; the visible ones must.
  await page.waitForFunction(() => [...document.images].every(
      (image) => image.complete || image.getBoundingClientRect().top > window.innerHeight));
  await page.screenshot({path: path.join(out, shot.file)});
  await context.close();
  console.log(`Wrote ${path.relative(repository, path.join(out, shot.file))}`);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ombri-screenshots-'));
const catalogueFolder = path.join(work, 'catalogue');
const deviceRoot = path.join(work, 'device');
fs.mkdirSync(catalogueFolder);
fs.mkdirSync(deviceRoot);
fs.mkdirSync(out, {recursive: true});
const {server, url} = await serveDemoCatalogue(catalogueFolder);
const {app, address} = await startApp(deviceRoot, url);
const browser = await chromium.launch({
  executablePath: process.env.OMBRI_CHROMIUM || '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--hide-scrollbars'],
});
try {
  for (const shot of shots) await takeShot(browser, address, shot);
} finally {
  await browser.close();
  await stop(app);
  await stop(server);
  fs.rmSync(work, {recursive: true, force: true});
}
