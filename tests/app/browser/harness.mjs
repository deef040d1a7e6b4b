// What the app's browser tests share: catalogue workbooks written by the demo writer and served
// by `ombri-catalogue serve`, custom recipes placed in a fresh device root, the app started on
// loopback against both, and headless Chromium pages that record script errors and dialogs.
// The programs come from the environment CTest sets (OMBRI_APP, OMBRI_CATALOGUE_TOOL,
// OMBRI_DEMO_CATALOGUE, OMBRI_CUSTOM_RECIPES_WRITER, OMBRI_CHROMIUM). Every screen is also held
// to axe-core's rules through checkAccessibility.
import {execFile, spawn} from 'node:child_process';
import {once} from 'node:events';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {promisify} from 'node:util';
import assert from 'node:assert/strict';
import {after, afterEach, before, beforeEach} from 'node:test';
import {patience, withPatience} from '../../support/browser/patience.mjs';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');
const run = promisify(execFile);

const programs = {
  app: process.env.OMBRI_APP,
  catalogueTool: process.env.OMBRI_CATALOGUE_TOOL,
  demoCatalogue: process.env.OMBRI_DEMO_CATALOGUE,
  customRecipesWriter: process.env.OMBRI_CUSTOM_RECIPES_WRITER,
  chromium: process.env.OMBRI_CHROMIUM || '/usr/bin/chromium',
};

export const compact = {width: 420, height: 860};
export const split = {width: 1280, height: 800};

export function temporaryFolder(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `ombri-browser-${prefix}-`));
}

export function removeFolder(folder) {
  if (folder) fs.rmSync(folder, {recursive: true, force: true});
}

// A catalogue recipe's cells with the columns the tests do not care about left out.
export function recipe(name, id, cells = {}) {
  return {'Recipe': name, 'Recipe ID': id, ...cells};
}

// Writes FOLDER/Ombri+Recipes.xlsx from `recipes` (objects keyed by column header text) and
// the editor's option lists `options` ({field, camera, options}).
export async function writeCatalogue(folder, recipes, options = []) {
  const data = path.join(folder, 'catalogue.json');
  fs.writeFileSync(data, JSON.stringify({recipes, options}));
  await run(programs.demoCatalogue, [data, path.join(folder, 'Ombri+Recipes.xlsx')]);
}

// Reads a child's standard output until `pattern` matches; returns the first group.
export async function readUntil(child, pattern, what) {
  let output = '';
  child.stdout.setEncoding('utf8');
  const exited = once(child, 'exit').then(([code]) => {
    throw new Error(`${what} ended with status ${code} before it was ready: ${output}`);
  });
  while (!pattern.test(output)) {
    const [chunk] = await Promise.race([once(child.stdout, 'data'), exited]);
    output += chunk;
  }
  exited.catch(() => {});
  return output.match(pattern)[1];
}

// Stops a child with SIGTERM and checks that it ended cleanly (sanitizers report otherwise).
export async function stopChild(child, what) {
  if (child.exitCode !== null) {
    assert.equal(child.exitCode, 0, `${what} had ended with status ${child.exitCode}`);
    return;
  }
  const ended = once(child, 'exit');
  child.kill('SIGTERM');
  const [code, signal] = await ended;
  assert.equal(code, 0, `${what} ends cleanly on SIGTERM (signal ${signal})`);
}

// Serves FOLDER (workbook and photos) on loopback; `url` is the workbook's address.
export async function startCatalogueServer(folder) {
  const child = spawn(programs.catalogueTool, ['serve', folder, '--port', '0'],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  const address = await readUntil(child, /(http:\/\/127\.0\.0\.1:\d+)/, 'ombri-catalogue serve');
  return {
    url: `${address}/Ombri+Recipes.xlsx`,
    stop: () => stopChild(child, 'ombri-catalogue serve'),
  };
}

// Custom recipes ({name, id, settings}) stored in DEVICEROOT's shared preferences.
export async function writeCustomRecipes(deviceRoot, recipes) {
  await run(programs.customRecipesWriter, [deviceRoot, JSON.stringify(recipes)]);
}

// The app on DEVICEROOT downloading its catalogue from `catalogueURL`. `address` carries the
// launch token; `origin` is the same address without it.
export async function startApp(deviceRoot, catalogueURL) {
  const child = spawn(programs.app, ['--device-root', deviceRoot, '--port', '0'], {
    // A fixed locale, so names order the same on every machine.
    env: {...process.env, OMBRI_CATALOGUE_URL: catalogueURL, LANG: 'en_US.UTF-8', LC_ALL: ''},
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const address = await readUntil(child, /^OmbriRecipes: (\S+)\n/m, 'OmbriRecipes');
  return {
    address,
    origin: new URL(address).origin,
    stop: () => stopChild(child, 'OmbriRecipes'),
  };
}

// Hands URL to the app running on DEVICEROOT, as a shell would with `OmbriRecipes --open-url`.
export async function openURL(deviceRoot, url) {
  await run(programs.app, ['--device-root', deviceRoot, '--open-url', url]);
}

// axe-core's script, injected into a page only when a test asks for a check.
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const failingImpacts = ['serious', 'critical'];

// Runs axe-core on what PAGE shows and fails on any serious or critical violation, naming the
// rule, its impact and the elements. `label` says which screen and appearance was checked.
// Animations are let finish first, so colours are measured as they end, not mid-fade.
export async function checkAccessibility(page, label) {
  // Evaluated through the debugging protocol, which the page's script policy does not govern.
  if (!await page.evaluate(() => typeof window.axe === 'object')) await page.evaluate(axeSource);
  const violations = await page.evaluate(async (impacts) => {
    const finite = document.getAnimations().filter(
        (animation) => animation.effect?.getTiming().iterations !== Infinity);
    await Promise.all(finite.map((animation) => animation.finished.catch(() => {})));
    const results = await window.axe.run(document, {resultTypes: ['violations']});
    return results.violations.flatMap((violation) => violation.nodes
        .filter((node) => impacts.includes(node.impact))
        .map((node) => `${violation.id} (${node.impact}): ${violation.help}; ` +
                       `${node.target.join(' ')}; ` +
                       (node.failureSummary ?? '').replace(/\s+/g, ' ')));
  }, failingImpacts);
  if (violations.length > 0) {
    assert.fail(`accessibility of ${label}:\n${violations.join('\n')}`);
  }
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: programs.chromium,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// A page in a fresh context (its own cookies) at `viewport`, open on the app. `problems`
// collects script errors, console errors and dialogs: a test ends with none.
export async function openPage(browser, app, viewport) {
  const context = await browser.newContext({viewport});
  const page = withPatience(await context.newPage());
  const problems = [];
  page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('dialog', (dialog) => {
    problems.push(`dialog: ${dialog.message()}`);
    dialog.dismiss().catch(() => {});
  });
  await page.goto(app.address);
  // The first frame is drawn before the page reports its width; wait for the layout it asked.
  const splitView = page.locator('.ui-split');
  if (viewport.width < 700) await splitView.waitFor({state: 'detached'});
  else await splitView.waitFor();
  return {page, problems, close: () => context.close()};
}

const rowNameSelector = '.ui-list .ui-navigation-link .ui-hstack > .ui-text:first-child';

// The names of the list's recipe rows, in page order.
export function rowNames(page) {
  return page.locator(rowNameSelector).allTextContents();
}

// Waits until the list shows exactly `names`, in order; fails with the names last seen.
export async function expectRows(page, names) {
  try {
    await page.waitForFunction(
        ([selector, expected]) => JSON.stringify(
            [...document.querySelectorAll(selector)].map((name) => name.textContent)) === expected,
        [rowNameSelector, JSON.stringify(names)], {timeout: patience});
  } catch {
    assert.deepEqual(await rowNames(page), names);
  }
}

// The hooks every app suite shares: one catalogue server and browser for the file, a fresh
// device root and app for each test, and afterwards a check that the page showed no script
// errors, console errors or dialogs. `writeFiles(folder, serverURL)` fills the served folder,
// `prepareRoot(deviceRoot)` a new device root before the app starts, and `started(suite)` runs
// once it has (to open a page, say). Tests read and replace the live parts on the returned
// object: suite.server, suite.browser, suite.deviceRoot, suite.app, suite.view.
// suite.checkAccessibility(label) checks the page of suite.view (checkAccessibility above).
export function appSuite({writeFiles, prepareRoot, started} = {}) {
  const suite = {checkAccessibility: (label) => checkAccessibility(suite.view.page, label)};
  let catalogueFolder;
  before(async () => {
    catalogueFolder = temporaryFolder('catalogue');
    suite.server = await startCatalogueServer(catalogueFolder);
    await writeFiles?.(catalogueFolder, suite.server.url);
    suite.browser = await launchBrowser();
  });
  after(async () => {
    await suite.browser?.close();
    await suite.server?.stop();
    removeFolder(catalogueFolder);
  });
  beforeEach(async () => {
    suite.deviceRoot = temporaryFolder('root');
    await prepareRoot?.(suite.deviceRoot);
    suite.app = await startApp(suite.deviceRoot, suite.server.url);
    await started?.(suite);
  });
  afterEach(async () => {
    const problems = suite.view?.problems ?? [];
    await suite.view?.close();
    suite.view = undefined;
    await suite.app?.stop();
    removeFolder(suite.deviceRoot);
    assert.deepEqual(problems, [], 'no script errors, console errors or dialogs');
  });
  return suite;
}
