// The widgets end to end with the real programs on one device root: the app on a served
// catalogue, and ombri-device with the real widget plug-in, intents plug-in and app. Widgets are
// added from the device's gallery, the selected-recipe widget is pointed at a catalogue recipe
// and at a custom recipe made in the app, follows that recipe's renaming through the app's reload
// request, and taps on covers open their recipes in the app's page.
// Besides the app suite's programs it needs OMBRI_DEVICE, OMBRI_WIDGET_EXTENSION and
// OMBRI_INTENTS_EXTENSION; without them it is skipped.
import {spawn} from 'node:child_process';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {
  compact, expectRows, launchBrowser, openPage, readUntil, recipe, removeFolder,
  startApp, startCatalogueServer, stopChild, temporaryFolder, writeCatalogue,
} from './harness.mjs';
import {patience} from '../../support/browser/patience.mjs';

const devicePrograms = {
  device: process.env.OMBRI_DEVICE,
  widgetExtension: process.env.OMBRI_WIDGET_EXTENSION,
  intentsExtension: process.env.OMBRI_INTENTS_EXTENSION,
};
const missing = ['OMBRI_DEVICE', 'OMBRI_WIDGET_EXTENSION', 'OMBRI_INTENTS_EXTENSION']
    .filter((variable) => !process.env[variable]);

// A 1 × 1 PNG: a cover picture that the widget plug-in must find in the shared image cache.
const pixel = Buffer.from(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
    'base64');
const catalogueNames = ['Harbour Morning', 'Zinc Roofs'];

// Plug-in runs and reloads go through background queues and a one-second tick on a loaded
// machine: every wait for the device polls with a generous limit.
const deviceWait = {timeout: patience};

// Writes the catalogue with its photographs; returns the photographs' addresses.
async function writeFiles(folder, serverURL) {
  const origin = new URL(serverURL).origin;
  fs.mkdirSync(path.join(folder, 'photos'));
  const addresses = [];
  const pictured = (name) => {
    fs.writeFileSync(path.join(folder, 'photos', `${name}.png`), pixel);
    addresses.push(`${origin}/photos/${name}.png`);
    return {'Feature Picture': addresses.at(-1), 'Photographs': addresses.at(-1)};
  };
  await writeCatalogue(folder, [
    recipe('Harbour Morning', 'A01', {'Camera': 'GR III', ...pictured('a1')}),
    recipe('Zinc Roofs', 'B02', {'Camera': 'GR IV', ...pictured('b1')}),
  ]);
  return addresses;
}

// The file of ADDRESS's picture in the shared image cache of DEVICEROOT: the cache names an
// entry by its key's SHA-256 and writes it whole under that name.
function cachedPicture(deviceRoot, address) {
  return path.join(deviceRoot, 'AppGroups', 'group.com.brindlework.Ombri-Recipes',
                   'com.brindlework.imageCache',
                   createHash('sha256').update(address).digest('hex'));
}

// Where TEXT sits in a widget's frame: its distance from the left and the bottom edges, and the
// size of the shade drawn behind it (none when there is no shade).
function placeOfText(frame, text) {
  return frame.locator('body').evaluate((body, wanted) => {
    const shown = [...body.querySelectorAll('.ui-text')].find((node) => node.textContent === wanted);
    const box = shown.getBoundingClientRect();
    const shade = body.querySelector('.ui-gradient')?.getBoundingClientRect();
    return {left: Math.round(box.left), bottom: Math.round(window.innerHeight - box.bottom),
            shade: shade ? [Math.round(shade.width), Math.round(shade.height)] : null};
  }, text);
}

async function poll(what, check, {timeout} = deviceWait) {
  const deadline = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > deadline) assert.fail(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The device on DEVICEROOT with the real plug-ins and app. It runs without the app's catalogue
// address, as the demo starts it, so catalogue covers can come only from the shared image cache.
async function startDevice(deviceRoot) {
  const env = {...process.env};
  delete env.OMBRI_CATALOGUE_URL;
  const child = spawn(devicePrograms.device, [
    '--device-root', deviceRoot, '--widget-extension', devicePrograms.widgetExtension,
    '--intents-extension', devicePrograms.intentsExtension, '--app', process.env.OMBRI_APP,
  ], {env, stdio: ['ignore', 'pipe', 'inherit']});
  const address = await readUntil(child, /^ombri-device: (\S+)\n/m, 'ombri-device');
  return {address, stop: () => stopChild(child, 'ombri-device')};
}

describe('widgets on the device with the real app and plug-ins',
         {skip: missing.length > 0 && `${missing.join(', ')} not set`}, () => {
  let catalogueFolder;
  let server;
  let browser;
  let deviceRoot;
  let app;
  let device;
  let appView;
  let deviceView;

  before(async () => {
    catalogueFolder = temporaryFolder('catalogue');
    server = await startCatalogueServer(catalogueFolder);
    const photographs = await writeFiles(catalogueFolder, server.url);
    browser = await launchBrowser();
    deviceRoot = temporaryFolder('root');
    app = await startApp(deviceRoot, server.url);
    appView = await openPage(browser, app, compact);
    await expectRows(appView.page, catalogueNames);
    // The app prefetches the photographs into the shared image cache after its download; a
    // cover asked for before then would have no picture for days.
    await poll('the app to cache the photographs', () => photographs.every(
        (address) => fs.existsSync(cachedPicture(deviceRoot, address))));
    device = await startDevice(deviceRoot);
    deviceView = await openPage(browser, device, compact);
  });

  // Every program is stopped and every folder removed even when one of them ends badly.
  after(async () => {
    await browser?.close();
    const stopped = await Promise.allSettled([device?.stop(), app?.stop(), server?.stop()]);
    removeFolder(deviceRoot);
    removeFolder(catalogueFolder);
    const failure = stopped.find((result) => result.status === 'rejected');
    if (failure) throw failure.reason;
  });

  test('widgets show catalogue and custom recipes, follow an edit and open the app on a tap',
       async () => {
         const home = deviceView.page;
         const appPage = appView.page;
         const widget = (name) => home.frameLocator(`iframe[title="${name}"]`);
         const selected = widget('Selected Recipe');
         // The name sits at the bottom-left corner inside 16 points of padding, over a shade
         // that covers the whole widget, with or without a picture.
         const expectName = async (frame, name) => {
           await frame.getByText(name, {exact: true}).waitFor(deviceWait);
           assert.deepEqual(await placeOfText(frame, name),
                            {left: 16, bottom: 16, shade: [170, 170]}, name);
         };
         // A cover with its picture: the plug-in found the photograph in the shared cache.
         const expectCover = async (frame, name) => {
           await expectName(frame, name);
           await frame.locator('img[src^="data:image/jpeg"]').waitFor(deviceWait);
         };

         for (const name of ['Recipe of the Day', 'Big O', 'Selected Recipe']) {
           await home.getByRole('button', {name: 'Add Widget'}).click();
           await home.getByRole('button', {name: `Add ${name}`}).click();
           await home.locator(`iframe[title="${name}"]`).waitFor(deviceWait);
         }
         await widget('Big O').locator('img').waitFor(deviceWait);
         const instruction = 'Tap and hold to select recipe';
         await selected.getByText(instruction).waitFor(deviceWait);
         assert.deepEqual(await placeOfText(selected, instruction),
                          {left: 16, bottom: 16, shade: null});
         const dailyName = await widget('Recipe of the Day').locator('.ui-text')
             .filter({hasText: /\S/}).first().textContent(deviceWait);
         assert.ok(catalogueNames.includes(dailyName), `recipe of the day: ${dailyName}`);
         await expectCover(widget('Recipe of the Day'), dailyName);

         const choose = async (search, option) => {
           await home.getByText('Widget Actions').nth(2).click();
           await home.getByRole('menuitem', {name: 'Edit Widget'}).click();
           await home.getByRole('searchbox', {name: 'Search Recipes'}).fill(search);
           await home.getByRole('button', {name: option, exact: true}).click(deviceWait);
         };
         await choose('zinc', 'Zinc Roofs');
         await expectCover(selected, 'Zinc Roofs');

         await appPage.locator('summary[aria-label="More"]').click();
         await appPage.getByRole('menuitem', {name: 'New Custom Recipe', exact: true}).click();
         await appPage.getByPlaceholder('My New Recipe').fill('Harbour Fog');
         await appPage.locator('label.ui-picker', {hasText: 'Camera'}).locator('select')
             .selectOption({label: 'GR IV'});
         await appPage.getByRole('button', {name: 'Save'}).click();
         await appPage.locator('summary[aria-label="Recipe Actions"]').waitFor();

         // The editor's options come from the intents plug-in, which reads the saved recipe.
         await choose('fog', 'Harbour Fog');
         await expectName(selected, 'Harbour Fog');

         await appPage.locator('summary[aria-label="Recipe Actions"]').click();
         await appPage.getByRole('menuitem', {name: 'Edit', exact: true}).click();
         await appPage.getByPlaceholder('My New Recipe').fill('Harbour Mist');
         await appPage.getByRole('button', {name: 'Save'}).click();
         await appPage.locator('.ui-title-inline', {hasText: 'Harbour Mist'}).waitFor();
         // The app's save asks for a reload of the selected widget's kind; the device takes it.
         await expectName(selected, 'Harbour Mist');

         await appPage.getByRole('button', {name: 'Back'}).click();
         await expectRows(appPage, ['Harbour Mist', ...catalogueNames]);
         for (const [cover, name] of [['Selected Recipe', 'Harbour Mist'],
                                      ['Recipe of the Day', dailyName]]) {
           await home.getByRole('button', {name: cover, exact: true}).click();
           await appPage.locator('.ui-title', {hasText: name}).waitFor(deviceWait);
           await appPage.getByRole('button', {name: 'Back'}).click();
           await expectRows(appPage, ['Harbour Mist', ...catalogueNames]);
         }

         assert.deepEqual([...appView.problems, ...deviceView.problems], [],
                          'no script errors, console errors or dialogs on either page');
       });
});
