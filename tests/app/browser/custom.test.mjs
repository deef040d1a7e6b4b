// Custom recipes end to end: a new recipe written in the editor (name, camera, a menu option, a
// stepper), two photos picked with the browser's real file chooser and reordered, saved and
// opened, then edited, duplicated and deleted; after a restart of the app everything saved is
// still there.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  appSuite, compact, expectRows, openPage, recipe, startApp, temporaryFolder, removeFolder,
  writeCatalogue,
} from './harness.mjs';
import {patience} from '../../support/browser/patience.mjs';

// Two small photos, 16 x 12, one red and one blue (JPEG, written by libvips).
const red = '/9j/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2P/wAARCAAMABADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDHooorhPqD/9k=';
const blue = '/9j/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2P/wAARCAAMABADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDl6KKK+oMT/9k=';

const suite = appSuite({
  writeFiles: (folder) => writeCatalogue(
      folder, [recipe('Zinc Roofs', 'B02', {'Camera': 'GR IV'})],
      [{field: 'Effect', camera: 'GRIV', options: ['Positive Film', 'Hi-Contrast B&W']}]),
  started: async (suite) => {
    suite.view = await openPage(suite.browser, suite.app, compact);
    await expectRows(suite.view.page, ['Zinc Roofs']);
  },
});

function shownPage(page) {
  return page.locator('.ui-page:not([hidden])').last();
}

function thumbnails(page) {
  return page.locator('button[aria-label="Edit Photos"] img');
}

async function thumbnailSources(page, count) {
  await page.waitForFunction((expected) => document.querySelectorAll(
      'button[aria-label="Edit Photos"] img').length === expected, count, {timeout: patience});
  return thumbnails(page).evaluateAll((images) => images.map((image) => image.getAttribute('src')));
}

async function chooseFromMenu(page, menu, item) {
  await page.locator(`summary[aria-label="${menu}"]`).click();
  await page.getByRole('menuitem', {name: item, exact: true}).click();
}

function picturesFolder(deviceRoot) {
  return path.join(deviceRoot, 'AppGroups', 'group.com.brindlework.Ombri-Recipes',
                   'customRecipeImages');
}

test('a custom recipe is written, pictured, saved, edited, duplicated and deleted, and kept',
     async () => {
       const {page} = suite.view;
       const photos = temporaryFolder('photos');
       try {
         const files = [['red.jpg', red], ['blue.jpg', blue]].map(([name, data]) => {
           fs.writeFileSync(path.join(photos, name), Buffer.from(data, 'base64'));
           return path.join(photos, name);
         });

         await chooseFromMenu(page, 'More', 'New Custom Recipe');
         await page.locator('.ui-title-inline', {hasText: 'New Recipe'}).waitFor();
         await page.getByPlaceholder('My New Recipe').fill('Harbour Fog');
         await page.locator('label.ui-picker', {hasText: 'Camera'}).locator('select')
             .selectOption({label: 'GR IV'});
         await page.getByRole('group', {name: 'Grain Size/Intensity'}).waitFor();
         await chooseFromMenu(page, 'Effect Options', 'Positive Film');
         await page.waitForFunction(() => document.querySelector(
             'textarea[aria-label="Effect"]')?.value === 'Positive Film');
         const hue = page.getByRole('group', {name: 'Hue'});
         await hue.getByRole('button', {name: 'Increment'}).click();
         await page.waitForFunction(
             () => document.querySelector('input[aria-label="Hue"]')?.value === '+1');
         await hue.getByRole('button', {name: 'Increment'}).click();
         await page.waitForFunction(
             () => document.querySelector('input[aria-label="Hue"]')?.value === '+2');

         const chooser = page.waitForEvent('filechooser');
         await page.getByRole('button', {name: 'Add Photos'}).click();
         await (await chooser).setFiles(files);
         const picked = await thumbnailSources(page, 2);

         await page.getByRole('button', {name: 'Edit Photos'}).click();
         await page.getByRole('button', {name: 'Move Down Photo 1'}).click();
         await page.getByRole('button', {name: 'Done'}).click();
         await page.waitForFunction(
             (first) => document.querySelector('button[aria-label="Edit Photos"] img')
                            ?.getAttribute('src') === first, picked[1]);
         assert.deepEqual(await thumbnailSources(page, 2), [picked[1], picked[0]]);

         await page.getByRole('button', {name: 'Save'}).click();
         await page.locator('summary[aria-label="Recipe Actions"]').waitFor();
         await shownPage(page).getByText('Positive Film').first().waitFor();

         await chooseFromMenu(page, 'Recipe Actions', 'Edit');
         await page.locator('.ui-title-inline', {hasText: 'Edit Recipe'}).waitFor();
         await page.getByPlaceholder('My New Recipe').fill('Harbour Mist');
         await page.getByRole('button', {name: 'Save'}).click();
         await page.locator('.ui-title-inline', {hasText: 'Harbour Mist'}).waitFor();

         await chooseFromMenu(page, 'Recipe Actions', 'Duplicate');
         await expectRows(page, ['Harbour Mist', 'Harbour Mist Copy', 'Zinc Roofs']);
         await page.getByRole('button', {name: 'Harbour Mist Copy'}).click();
         await chooseFromMenu(page, 'Recipe Actions', 'Delete');
         await page.getByRole('alertdialog').getByRole('button', {name: 'Delete'}).click();
         await expectRows(page, ['Harbour Mist', 'Zinc Roofs']);

         await suite.view.close();
         suite.view = undefined;
         await suite.app.stop();
         suite.app = await startApp(suite.deviceRoot, suite.server.url);
         suite.view = await openPage(suite.browser, suite.app, compact);
         const after = suite.view.page;
         await expectRows(after, ['Harbour Mist', 'Zinc Roofs']);
         await after.getByRole('button', {name: 'Harbour Mist'}).click();
         await chooseFromMenu(after, 'Recipe Actions', 'Edit');
         await after.waitForFunction(
             () => document.querySelector('input[aria-label="Hue"]')?.value === '+2');
         assert.equal(await after.locator('label.ui-picker', {hasText: 'Camera'})
                          .locator('select').inputValue(), 'GRIV');
         assert.deepEqual(await thumbnailSources(after, 2), [picked[1], picked[0]]);
         assert.equal(fs.readdirSync(picturesFolder(suite.deviceRoot)).length, 2,
                      'the copy shared the pictures, so deleting it kept them');
       } finally {
         removeFolder(photos);
       }
     });
