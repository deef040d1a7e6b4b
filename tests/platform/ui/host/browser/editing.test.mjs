// Editing lists, the photo picker and the file exporter in a real browser, driven from the
// keyboard only: headless Chromium, driven by playwright-core, against the editing fixture
// served by the browser host on loopback. Run by CTest with the page tests, with
// OMBRI_UI_HOST_EDITING_FIXTURE (the fixture program) and OMBRI_CHROMIUM (the browser) set.
import {spawn} from 'node:child_process';
import {createRequire} from 'node:module';
import {once} from 'node:events';
import {readFile} from 'node:fs/promises';
import {after, before, beforeEach, afterEach, test} from 'node:test';
import assert from 'node:assert/strict';
import {withPatience} from '../../../../support/browser/patience.mjs';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');

const fixturePath = process.env.OMBRI_UI_HOST_EDITING_FIXTURE;
const chromiumPath = process.env.OMBRI_CHROMIUM || '/usr/bin/chromium';
const skip = fixturePath ? false : 'OMBRI_UI_HOST_EDITING_FIXTURE is not set';

let browser;
let fixture;
let page;
let problems;

async function startFixture() {
  const child = spawn(fixturePath, [], {stdio: ['pipe', 'pipe', 'inherit']});
  let output = '';
  child.stdout.setEncoding('utf8');
  while (!output.includes('\n')) {
    const [chunk] = await once(child.stdout, 'data');
    output += chunk;
  }
  return {child, address: output.trim()};
}

before(async () => {
  if (skip) return;
  browser = await chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
});

after(async () => {
  await browser?.close();
});

beforeEach(async () => {
  if (skip) return;
  let address;
  ({child: fixture, address} = await startFixture());
  page = withPatience(await browser.newPage({viewport: {width: 500, height: 900}, acceptDownloads: true}));
  problems = [];
  page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await page.goto(address);
  await page.getByText('Order: Apple, Banana, Cherry').waitFor();
});

afterEach(async () => {
  if (skip) return;
  await page.close();
  fixture.stdin.end();
  const [code] = await once(fixture, 'exit');
  assert.equal(code, 0, 'the fixture ends cleanly when its input ends');
  assert.deepEqual(problems, [], 'no script errors and no refused requests or policy violations');
});

// Presses Enter on the control, reached by focus alone.
async function press(name) {
  await page.getByRole('button', {name, exact: true}).focus();
  await page.keyboard.press('Enter');
}

function focusedName() {
  return page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? '');
}

test('an edited list moves and deletes rows from the keyboard, and focus follows the row', {skip},
     async () => {
       await press('Edit');
       await page.getByRole('button', {name: 'Done'}).waitFor();
       await press('Move Down Apple');
       await page.getByText('Order: Banana, Apple, Cherry').waitFor();
       await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') ===
                                        'Move Down Apple');
       await page.keyboard.press('Enter');
       await page.getByText('Order: Banana, Cherry, Apple').waitFor();
       // At the end Move Down is disabled, so focus goes to the row's Move Up.
       await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') ===
                                        'Move Up Apple');
       await page.keyboard.press('Enter');
       await page.getByText('Order: Banana, Apple, Cherry').waitFor();
       await press('Delete Banana');
       await page.getByText('Order: Apple, Cherry').waitFor();
       await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') ===
                                        'Delete Apple');
       assert.equal(await focusedName(), 'Delete Apple');
       await press('Done');
       await page.getByRole('button', {name: 'Edit'}).waitFor();
       assert.equal(await page.getByRole('button', {name: 'Delete Apple'}).count(), 0);
     });

test('three photos picked from the chooser arrive in the order chosen', {skip}, async () => {
  const chooser = page.waitForEvent('filechooser');
  await press('Add Photos');
  const files = [['c.png', 'third'], ['a.png', 'first'], ['b.png', 'second']];
  await (await chooser).setFiles(files.map(([name, text]) => (
    {name, mimeType: 'image/png', buffer: Buffer.from(text)})));
  await page.getByText('Picked: c.png=third, a.png=first, b.png=second').waitFor();
  await page.getByText('Uploaded 3 files.').waitFor();
});

test('an exported file downloads with its bytes intact, and the exporter then closes', {skip},
     async () => {
       await press('Export');
       const save = page.getByRole('link', {name: 'Save File'});
       await save.waitFor();
       await page.waitForFunction(() => document.activeElement?.textContent === 'Save File');
       const download = page.waitForEvent('download');
       await page.keyboard.press('Enter');
       const file = await download;
       assert.equal(file.suggestedFilename(), 'Fruit list.bin');
       const bytes = await readFile(await file.path());
       const expected = Buffer.alloc(256 * 64);
       for (let i = 0; i < expected.length; i += 1) expected[i] = i % 256;
       assert.ok(bytes.equals(expected), 'the downloaded bytes are the file\'s');
       await page.getByText('Exported: 1').waitFor();
       assert.equal(await save.count(), 0);
     });
