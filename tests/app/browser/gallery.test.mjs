// The photo gallery end to end: opened from the menu, every photograph of the catalogue as a
// cell, the names shown from the keyboard, and a cell opened from the keyboard too.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  appSuite, compact, expectRows, openPage, recipe, writeCatalogue,
} from './harness.mjs';

// A 1 × 1 PNG, so every cell's picture loads without an error in the console.
const pixel = Buffer.from(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
    'base64');

const suite = appSuite({
  writeFiles: async (folder, serverURL) => {
    const origin = new URL(serverURL).origin;
    const photos = (names) => names.map((name) => `${origin}/photos/${name}.png`).join(', ');
    fs.mkdirSync(path.join(folder, 'photos'));
    for (const name of ['a1', 'a2', 'a3', 'b1']) {
      fs.writeFileSync(path.join(folder, 'photos', `${name}.png`), pixel);
    }
    await writeCatalogue(folder, [
      recipe('Harbour Morning', 'A01',
             {'Camera': 'GR III', 'Photographs': photos(['a1', 'a2', 'a3'])}),
      recipe('Zinc Roofs', 'B02', {'Camera': 'GR IV', 'Photographs': photos(['b1'])}),
      recipe('No Pictures', 'C03', {'Camera': 'GR IV'}),
    ]);
  },
});

test('the gallery shows every photograph, names from the keyboard, and opens a cell', async () => {
  suite.view = await openPage(suite.browser, suite.app, compact);
  const {page} = suite.view;
  await expectRows(page, ['Harbour Morning', 'No Pictures', 'Zinc Roofs']);
  await page.locator('summary[aria-label="More"]').click();
  await page.getByRole('menuitem', {name: 'Discover Recipes'}).click();

  await page.locator('.ui-title', {hasText: 'Discover Recipes'}).waitFor();
  const cells = page.locator('.ui-grid .ui-grid-cell');
  await assert.doesNotReject(
      page.waitForFunction(() => document.querySelectorAll('.ui-grid .ui-grid-cell').length === 4));
  const pictures = await cells.locator('img').evaluateAll(
      (images) => images.map((image) => new URL(image.src).searchParams.get('url')).sort());
  assert.deepEqual(pictures.map((address) => address.split('/').pop()),
                   ['a1.png', 'a2.png', 'a3.png', 'b1.png']);

  const name = cells.filter({hasText: 'Zinc Roofs'}).getByText('Zinc Roofs');
  const opacity = () => name.evaluate((element) => {
    for (let node = element; node; node = node.parentElement) {
      if (node.style.opacity !== '') return node.style.opacity;
    }
    return 'none';
  });
  assert.equal(await opacity(), '0', 'names start hidden');
  await page.getByRole('button', {name: 'Show Names'}).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('button', {name: 'Hide Names'}).waitFor();
  assert.equal(await opacity(), '1');

  await cells.filter({hasText: 'Zinc Roofs'}).locator('.ui-navigation-link').focus();
  await page.keyboard.press('Enter');
  await page.locator('.ui-title', {hasText: 'Zinc Roofs'}).waitFor();
  await page.getByText('RECIPE', {exact: true}).waitFor();
});
