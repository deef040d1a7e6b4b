// The settings sheet's backup and restore in a real browser: the backup saved through the
// browser's download, the data changed, the backup picked again through the file chooser and
// confirmed, and the backed-up data shown again, also after the app restarts.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  appSuite, compact, expectRows, openPage, recipe, removeFolder, startApp, temporaryFolder,
  writeCatalogue, writeCustomRecipes,
} from './harness.mjs';

const catalogue = [
  recipe('Harbour Morning', 'A01', {'Camera': 'GR III'}),
  recipe('Zinc Roofs', 'A03', {'Camera': 'GR IV'}),
];
const customRecipes = [{name: 'My Harbour Walk', id: 'C1'}];
const backedUpRows = ['Harbour Morning', 'My Harbour Walk', 'Zinc Roofs'];

const suite = appSuite({
  writeFiles: (folder) => writeCatalogue(folder, catalogue),
  prepareRoot: (deviceRoot) => writeCustomRecipes(deviceRoot, customRecipes),
  started: async (suite) => {
    suite.view = await openPage(suite.browser, suite.app, compact);
    await expectRows(suite.view.page, backedUpRows);
  },
});

async function openSettings(page) {
  await page.getByRole('button', {name: 'Settings'}).click();
  await page.getByRole('button', {name: 'Refresh Recipes'}).waitFor();
}

async function closeSettings(page) {
  await page.getByRole('button', {name: 'Done'}).click();
  await page.getByRole('button', {name: 'Refresh Recipes'}).waitFor({state: 'detached'});
}

function alert(page) {
  return page.getByRole('alertdialog');
}

// Makes the favourite shown first in the list: the change the restore must undo.
async function favorite(page, name) {
  await page.locator('.ui-list .ui-navigation-link', {hasText: name}).click();
  await page.locator('.ui-title', {hasText: name}).waitFor();
  await page.locator('.ui-navigation-bar button:has([data-symbol^="star"])').last().click();
  await page.getByRole('button', {name: 'red', exact: true}).click();
  await page.getByRole('button', {name: 'Back'}).click();
}

test('a backup saved through the download and restored through the file chooser brings the ' +
         'backed-up data back, also after a restart',
     async () => {
       const downloads = temporaryFolder('downloads');
       try {
         let page = suite.view.page;
         await openSettings(page);
         await page.getByRole('button', {name: 'Back Up Data'}).click();
         const saving = page.waitForEvent('download');
         await page.getByRole('link', {name: 'Save File'}).click();
         const download = await saving;
         assert.match(download.suggestedFilename(),
                      /^ombri-recipes-backup-\d{4}-\d{2}-\d{2}\.ombrirecipesdata$/);
         const archive = path.join(downloads, download.suggestedFilename());
         await download.saveAs(archive);
         assert.equal(fs.readFileSync(archive).subarray(0, 4).toString('latin1'), 'PK\x03\x04');
         await page.getByRole('link', {name: 'Save File'}).waitFor({state: 'detached'});
         await closeSettings(page);

         await favorite(page, 'Zinc Roofs');
         await expectRows(page, ['Zinc Roofs', 'Harbour Morning', 'My Harbour Walk']);

         await openSettings(page);
         // The importer's panel opens the browser's chooser at once, right after the tap.
         const choosing = page.waitForEvent('filechooser');
         await page.getByRole('button', {name: 'Restore Data'}).click();
         await (await choosing).setFiles(archive);
         await alert(page).getByText('Are you sure you want to restore your data?').waitFor();
         await alert(page)
             .getByText('This backup contains 0 favorites, 0 notes, and 1 custom recipe.',
                        {exact: false})
             .waitFor();
         await alert(page).getByRole('button', {name: 'Restore'}).click();
         await alert(page).getByText('Data restored successfully').waitFor();
         await alert(page).getByRole('button', {name: 'OK'}).click();
         await alert(page).waitFor({state: 'detached'});
         await closeSettings(page);
         await expectRows(page, backedUpRows);

         await suite.view.close();
         suite.view = undefined;
         await suite.app.stop();
         suite.app = await startApp(suite.deviceRoot, suite.server.url);
         suite.view = await openPage(suite.browser, suite.app, compact);
         page = suite.view.page;
         await expectRows(page, backedUpRows);
         assert.equal(
             await page.locator('.ui-list .ui-navigation-link [data-symbol="star.fill"]').count(), 0);
       } finally {
         removeFolder(downloads);
       }
     });
