// Every screen of the app held to axe-core's rules (no serious or critical violation) in light
// and dark appearance: the list in both layouts, the filter sheet, a recipe with its colour
// picker open, the random recipe, the gallery and its recipe sheet, the settings, a custom recipe
// and its editor. And the app from the keyboard alone: every
// control on the way named, ringed when focused, the colour picker reached and used.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  appSuite, compact, expectRows, openPage, recipe, split, writeCatalogue, writeCustomRecipes,
} from './harness.mjs';
import {patience} from '../../support/browser/patience.mjs';

// A 1 × 1 PNG, so every picture loads without an error in the console.
const pixel = Buffer.from(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
    'base64');
const names = ['Harbour Morning', 'My Harbour Walk', 'Zinc Roofs'];

const suite = appSuite({
  writeFiles: async (folder, serverURL) => {
    const origin = new URL(serverURL).origin;
    fs.mkdirSync(path.join(folder, 'photos'));
    for (const name of ['a1', 'a2', 'b1']) {
      fs.writeFileSync(path.join(folder, 'photos', `${name}.png`), pixel);
    }
    await writeCatalogue(folder, [
      recipe('Harbour Morning', 'A01', {
        'Collection': 'Street', 'Camera': 'GR III, GR IIIx', 'Effect': 'Retro',
        'Color or B&W': 'Color', 'Saturation': '3', 'Recipe Website': `${origin}/harbour`,
        'Feature Picture': `${origin}/photos/a1.png`,
        'Photographs': `${origin}/photos/a1.png, ${origin}/photos/a2.png`,
      }),
      recipe('Zinc Roofs', 'A03', {
        'Collection': 'Travel', 'Camera': 'GR IV', 'Effect': 'Monotone', 'Color or B&W': 'B&W',
        'Photographs': `${origin}/photos/b1.png`,
      }),
    ]);
  },
  prepareRoot: (deviceRoot) => writeCustomRecipes(deviceRoot, [{name: 'My Harbour Walk', id: 'C1'}]),
});

async function show(viewport, colorScheme) {
  await suite.view?.close();
  suite.view = await openPage(suite.browser, suite.app, viewport);
  await suite.view.page.emulateMedia({colorScheme});
  await expectRows(suite.view.page, names);
  return suite.view.page;
}

function visiblePage(page) {
  return page.locator('.ui-page:not([hidden])').last();
}

for (const colorScheme of ['light', 'dark']) {
  test(`every screen passes the accessibility rules in ${colorScheme} appearance`, async () => {
    let page = await show(split, colorScheme);
    await suite.checkAccessibility(`the list beside "Select a Recipe" (${colorScheme})`);

    page = await show(compact, colorScheme);
    await suite.checkAccessibility(`the list (${colorScheme})`);

    await page.locator('.ui-tap', {hasText: 'FILTER'}).click();
    const sheet = page.locator('dialog.ui-sheet');
    await sheet.getByRole('button', {name: 'GR IV', exact: true}).waitFor();
    await suite.checkAccessibility(`the filter sheet (${colorScheme})`);
    await sheet.getByRole('button', {name: 'Done'}).click();
    await sheet.waitFor({state: 'detached'});

    await page.locator('.ui-list .ui-navigation-link', {hasText: 'Harbour Morning'}).click();
    await page.getByText('+3', {exact: true}).waitFor();
    await suite.checkAccessibility(`the recipe (${colorScheme})`);
    await page.getByRole('button', {name: 'Favorite'}).click();
    await page.getByRole('button', {name: 'Remove from Favorites'}).waitFor();
    await suite.checkAccessibility(`the colour picker (${colorScheme})`);
    await page.getByRole('button', {name: 'Back'}).click();

    await page.getByRole('button', {name: 'Shuffle'}).click();
    await visiblePage(page).getByText('Samples').waitFor({timeout: patience});
    await suite.checkAccessibility(`the random recipe (${colorScheme})`);
    await page.getByRole('button', {name: 'Back'}).click();

    await page.locator('summary[aria-label="More"]').click();
    await page.getByRole('menuitem', {name: 'Discover Recipes'}).click();
    await page.locator('.ui-grid .ui-grid-cell').nth(2).waitFor();
    await suite.checkAccessibility(`the gallery (${colorScheme})`);
    await page.getByRole('button', {name: 'Show Names'}).click();
    await page.getByRole('button', {name: 'Hide Names'}).waitFor();
    await suite.checkAccessibility(`the gallery with names (${colorScheme})`);
    await page.getByRole('button', {name: 'Back'}).click();

    await page.getByRole('button', {name: 'Settings'}).click();
    await page.getByRole('button', {name: 'Refresh Recipes'}).waitFor();
    await suite.checkAccessibility(`the settings (${colorScheme})`);
    await page.getByRole('button', {name: 'Done'}).click();
    await page.getByRole('button', {name: 'Refresh Recipes'}).waitFor({state: 'detached'});

    await page.locator('summary[aria-label="More"]').click();
    await page.getByRole('menuitem', {name: 'New Custom Recipe'}).click();
    await page.locator('.ui-title-inline', {hasText: 'New Recipe'}).waitFor();
    await suite.checkAccessibility(`the new custom recipe editor (${colorScheme})`);
    await page.getByRole('button', {name: 'Cancel'}).click();
    await page.locator('.ui-title-inline', {hasText: 'New Recipe'}).waitFor({state: 'detached'});

    await page.locator('.ui-list .ui-navigation-link', {hasText: 'My Harbour Walk'}).click();
    await page.locator('summary[aria-label="Recipe Actions"]').waitFor();
    await suite.checkAccessibility(`a custom recipe (${colorScheme})`);

    page = await show(split, colorScheme);
    await page.locator('.ui-split-sidebar .ui-navigation-link', {hasText: 'Zinc Roofs'}).click();
    await page.locator('.ui-split-detail .ui-title', {hasText: 'Zinc Roofs'}).waitFor();
    await suite.checkAccessibility(`the recipe beside the list (${colorScheme})`);

    // Beside the list, a photograph of the gallery opens its recipe in a sheet.
    await page.locator('summary[aria-label="More"]').click();
    await page.getByRole('menuitem', {name: 'Discover Recipes'}).click();
    await page.locator('.ui-grid .ui-grid-cell', {hasText: 'Zinc Roofs'}).locator('button').click();
    await page.locator('dialog.ui-sheet .ui-title', {hasText: 'Zinc Roofs'}).waitFor();
    await suite.checkAccessibility(`a gallery photograph's recipe in a sheet (${colorScheme})`);
  });
}

// The element with the keyboard's focus: its role and name in Chromium's accessibility tree,
// and the ring it shows.
async function focused(page, session) {
  const {result} = await session.send('Runtime.evaluate', {expression: 'document.activeElement'});
  const {nodes} = await session.send('Accessibility.getPartialAXTree',
                                     {objectId: result.objectId, fetchRelatives: false});
  const ring = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return {style: style.outlineStyle, width: parseFloat(style.outlineWidth),
            color: style.outlineColor};
  });
  return {role: nodes[0].role?.value, name: nodes[0].name?.value ?? '', ...ring};
}

// Presses Tab until `isWanted` holds for the focused element, at most `limit` times; returns
// every element passed on the way, the wanted one last.
async function tabTo(page, session, isWanted, limit = 30) {
  const passed = [];
  for (let step = 0; step < limit; step += 1) {
    await page.keyboard.press('Tab');
    passed.push(await focused(page, session));
    if (isWanted(passed.at(-1))) return passed;
  }
  const names = passed.map(({role, name}) => [role, name]);
  assert.fail(`not reached from the keyboard; passed ${JSON.stringify(names)}`);
}

function relativeLuminance(cssColor) {
  const [red, green, blue] = cssColor.match(/[\d.]+/g).slice(0, 3).map((part) => {
    const value = Number(part) / 255;
    return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

function contrast(first, second) {
  const [light, dark] = [relativeLuminance(first), relativeLuminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

const palettes = [['light', 'rgb(255, 255, 255)'], ['dark', 'rgb(0, 0, 0)']];
for (const [colorScheme, background] of palettes) {
  test(`the keyboard reaches every control by name with a visible ring (${colorScheme})`,
       async () => {
         const page = await show(compact, colorScheme);
         assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor),
                      background, `the page is drawn in the ${colorScheme} palette`);
         const session = await page.context().newCDPSession(page);
         const passed = await tabTo(page, session, ({name}) => name === 'Harbour Morning');
         await page.keyboard.press('Enter');
         await page.getByText('+3', {exact: true}).waitFor();
         passed.push(...await tabTo(page, session, ({name}) => name === 'Favorite'));
         const named = passed.map(({role, name}) => `${role} ${name}`);
         for (const control of ['button Settings', 'button Shuffle', 'DisclosureTriangle More',
                                'button Favorite']) {
           assert.ok(named.includes(control), `${control} among ${JSON.stringify(named)}`);
         }
         for (const {role, name, style, width, color} of passed) {
           assert.ok(style !== 'none' && width >= 2, `${role} "${name}" shows a ring`);
           assert.ok(contrast(color, background) >= 3,
                     `${role} "${name}": its ring ${color} stands out from ${background}`);
         }

         // The colour picker comes next in the keyboard's order (its dimmed backdrop first, which
         // closes it), and takes a colour.
         await page.keyboard.press('Enter');
         await page.getByRole('button', {name: 'Remove from Favorites'}).waitFor();
         const picker = await tabTo(page, session, ({name}) => name === 'red', 4);
         assert.deepEqual(picker.map(({name}) => name),
                          ['Close', 'Remove from Favorites', 'yellow', 'red']);
         await page.keyboard.press('Enter');
         await page.locator('.ui-navigation-bar .ui-fg-red[data-symbol="star.fill"]').waitFor();
       });
}
