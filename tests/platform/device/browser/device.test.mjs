// ombri-device in a real browser: headless Chromium, driven by playwright-core, against the
// device served on loopback with the fake widget plug-in of the device tests and a fake intents
// plug-in and app written here. Run by CTest as
//   node --test tests/platform/device/browser/
// with OMBRI_DEVICE (the program), OMBRI_FAKE_WIDGET_EXTENSION and OMBRI_CHROMIUM set.
import {spawn} from 'node:child_process';
import {createRequire} from 'node:module';
import {once} from 'node:events';
import {mkdtempSync, writeFileSync, readFileSync, existsSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {patience, withPatience} from '../../../support/browser/patience.mjs';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');

const devicePath = process.env.OMBRI_DEVICE;
const widgetExtension = process.env.OMBRI_FAKE_WIDGET_EXTENSION;
const chromiumPath = process.env.OMBRI_CHROMIUM || '/usr/bin/chromium';

let browser;
let device;
let root;
let page;
const problems = [];

function writeProgram(name, text) {
  writeFileSync(join(root, name), text, {mode: 0o700});
}

async function startDevice() {
  const child = spawn(devicePath, ['--device-root', root, '--widget-extension', widgetExtension,
    '--intents-extension', join(root, 'intents'), '--app', join(root, 'app')],
  {stdio: ['ignore', 'pipe', 'inherit']});
  let output = '';
  child.stdout.setEncoding('utf8');
  while (!output.includes('\n')) {
    const [chunk] = await once(child.stdout, 'data');
    output += chunk;
  }
  const match = output.match(/^ombri-device: (http:\/\/127\.0\.0\.1:\d+\/\?token=\w+)\n/);
  assert.ok(match, `the first line names the address: ${output}`);
  return {child, address: match[1]};
}

async function waitForFile(path) {
  for (const start = Date.now(); !existsSync(path) && Date.now() - start < patience;) {
    await new Promise((r) => setTimeout(r, 50));
  }
  return readFileSync(path, 'utf8');
}

before(async () => {
  root = mkdtempSync(join(tmpdir(), 'ombri-device-'));
  writeFileSync(join(root, 'FakeWidgetExtension.json'),
      JSON.stringify({dates: [0], policy: 'never', link: 'ombrirecipes://recipe/A01'}));
  writeProgram('intents', `#!/bin/sh\ncat > /dev/null\necho '${JSON.stringify({
    collection: {sections: [{title: null, items: [
      {identifier: 'Z1', displayString: 'Zeta'}, {identifier: 'a1', displayString: 'alpha'}]}]},
    error: null})}'\n`);
  writeProgram('app', '#!/bin/sh\necho "$@" >> "$(dirname "$0")/app-calls"\n');
  browser = await chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
  let address;
  ({child: device, address} = await startDevice());
  page = withPatience(await browser.newPage({viewport: {width: 900, height: 900}}));
  page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await page.goto(address);
});

after(async () => {
  await browser?.close();
  device?.kill('SIGTERM');
  if (device) await once(device, 'exit');
  rmSync(root, {recursive: true, force: true});
});

test('widgets are added from the gallery, edited, tinted and tapped', async () => {
  await page.getByRole('button', {name: 'Add Widget'}).click();
  await page.getByRole('button', {name: 'Add Logo'}).click();
  const logo = page.frameLocator('iframe[title="Logo"]');
  await logo.getByText('example.logo|light|fullColor|R0|0').waitFor();

  await page.getByRole('button', {name: 'Add Widget'}).click();
  await page.getByRole('button', {name: 'Add Chosen'}).click();
  const chosen = page.frameLocator('iframe[title="Chosen"]');
  await chosen.getByText('example.chosen|light|fullColor|R0|0').waitFor();

  await page.getByText('Widget Actions').nth(1).click();
  await page.getByRole('menuitem', {name: 'Edit Widget'}).click();
  await page.getByRole('button', {name: 'Zeta'}).click();
  await chosen.getByText('example.chosen|light|fullColor|Z1|0').waitFor();

  // Touch and hold, as a long touch's context menu: the editor opens, and no tap reaches the app.
  await page.getByRole('button', {name: 'Chosen'}).click({button: 'right'});
  await page.getByRole('button', {name: 'alpha'}).click();
  await chosen.getByText('example.chosen|light|fullColor|a1|0').waitFor();
  assert.equal(existsSync(join(root, 'app-calls')), false);

  await page.getByRole('switch', {name: 'Dark'}).click();
  await page.getByRole('switch', {name: 'Tinted'}).click();
  await chosen.getByText('example.chosen|dark|accented|a1|0').waitFor();

  await page.getByRole('button', {name: 'Chosen'}).click();
  const calls = await waitForFile(join(root, 'app-calls'));
  assert.equal(calls, `--device-root ${root} --open-url ombrirecipes://recipe/A01\n`);
  assert.deepEqual(problems, []);
});
