// The page half of the browser host. It shows each frame the host pushes on its event stream
// by morphing it into #ui-root (keeping focus, caret and open menus and sheets), and posts
// what the user does, and the page's width, to the host. The page lives under /<token>/ and
// every address here is relative to it, so the token travels in no cookie or header. Plain
// script, no build step; morphdom is loaded before it as a global.
'use strict';

(() => {
  const root = document.getElementById('ui-root');
  const textDelayMilliseconds = 120;
  const widthDelayMilliseconds = 100;
  const reconnectDelaysMilliseconds = [500, 1000, 2000, 5000, 10000];

  // Posts go one after another: each request may arrive on its own connection, and a text
  // flushed as the field loses focus must reach the window before the tap that took the focus
  // (a Back button would otherwise close the screen first and the text would be lost).
  let posted = Promise.resolve();

  function post(path, body) {
    posted = posted.then(() => fetch(path, {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(body),
      credentials: 'same-origin',
      cache: 'no-store',
    })).catch(() => {});  // the event stream shows whether the host is still there
    return posted;
  }

  // --- Actions ------------------------------------------------------------------------------

  const pendingText = new Map();  // controlId -> {timer, value}

  function sendAction(controlId, kind, value) {
    if (!controlId) return;
    // Whatever was typed goes first, so no other action can act on an older text.
    if (kind !== 'text') for (const pending of [...pendingText.keys()]) flushText(pending);
    post('action', {controlId, kind, value: value == null ? '' : String(value)});
  }

  function flushText(controlId) {
    const pending = pendingText.get(controlId);
    if (!pending) return;
    clearTimeout(pending.timer);
    pendingText.delete(controlId);
    sendAction(controlId, 'text', pending.value);
  }

  function queueText(controlId, value) {
    const pending = pendingText.get(controlId);
    if (pending) clearTimeout(pending.timer);
    pendingText.set(controlId, {
      value,
      timer: setTimeout(() => flushText(controlId), textDelayMilliseconds),
    });
  }

  function flushAllText() {
    for (const controlId of [...pendingText.keys()]) flushText(controlId);
  }

  // When the tab is hidden or closed, a text still waiting for its timer goes at once, in a
  // request the browser finishes even after the page is gone (keepalive, under its 64 KiB
  // budget; a longer text goes as a plain request and may be lost with the page). Queued
  // posts may still be waiting, but none is newer than the text: every other action flushes
  // the text before it is queued.
  const keepaliveBytes = 60 * 1024;

  function sendPendingTextNow() {
    for (const [controlId, pending] of [...pendingText]) {
      clearTimeout(pending.timer);
      pendingText.delete(controlId);
      const body = JSON.stringify({controlId, kind: 'text', value: String(pending.value)});
      const sent = fetch('action', {
        method: 'POST',
        headers: {'Content-Type': 'application/json'},
        body,
        credentials: 'same-origin',
        cache: 'no-store',
        keepalive: new Blob([body]).size <= keepaliveBytes,
      }).catch(() => {});
      posted = Promise.all([posted, sent]);  // later posts still come after it
    }
  }

  window.addEventListener('pagehide', sendPendingTextNow);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') sendPendingTextNow();
  });

  function controlOf(element, kind) {
    const control = element.closest('[data-action]');
    if (!control || !root.contains(control)) return null;
    if (kind && control.dataset.action !== kind) return null;
    if (control.matches(':disabled') || control.getAttribute('aria-disabled') === 'true') return null;
    return control;
  }

  function closeMenuAround(element) {
    const menu = element.closest('details.ui-menu');
    if (menu) menu.open = false;
  }

  root.addEventListener('click', (event) => {
    const sheet = event.target.closest('dialog.ui-sheet');
    // A click on the dialog itself, not its content, is a click on the backdrop.
    if (sheet && event.target === sheet) {
      sendAction(sheet.dataset.control, 'dismiss', '');
      return;
    }
    const control = controlOf(event.target);
    if (!control) return;
    const kind = control.dataset.action;
    if (kind === 'tap' || kind === 'pop') {
      event.preventDefault();
      flushAllText();  // a tap on "Done" or "Save" must see the last typed text first
      sendAction(control.dataset.control, kind, '');
      closeMenuAround(control);
    } else if (kind === 'select' && control.tagName !== 'SELECT') {
      event.preventDefault();
      sendAction(control.dataset.control, 'select', control.dataset.value);
      closeMenuAround(control);
    }
  });

  // Touch and hold: a press held this long on a [data-hold] element sends the hold's action, and
  // the click that ends the press is swallowed. The context menu (a long touch, a right click)
  // does the same at once.
  const kHoldMilliseconds = 500;
  let holdTimer = null;
  let holdFired = false;
  function fireHold(target) {
    clearTimeout(holdTimer);
    if (holdFired) return;
    holdFired = true;
    sendAction(target.dataset.hold, 'tap', '');
  }
  root.addEventListener('pointerdown', (event) => {
    holdFired = false;
    const target = event.target.closest('[data-hold]');
    if (!target || event.button !== 0) return;
    holdTimer = setTimeout(() => fireHold(target), kHoldMilliseconds);
  });
  for (const ending of ['pointerup', 'pointercancel', 'pointerleave']) {
    root.addEventListener(ending, () => clearTimeout(holdTimer));
  }
  root.addEventListener('contextmenu', (event) => {
    const target = event.target.closest('[data-hold]');
    if (!target) return;
    event.preventDefault();
    fireHold(target);
  });
  root.addEventListener('click', (event) => {
    if (!holdFired) return;
    holdFired = false;
    event.preventDefault();
    event.stopPropagation();
  }, true);

  root.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    const control = controlOf(event.target, 'tap');
    // Real buttons click on their own; elements with role="button" need the keys mapped.
    if (!control || control.tagName === 'BUTTON' || control !== event.target) return;
    event.preventDefault();
    control.click();
  });

  root.addEventListener('input', (event) => {
    const control = controlOf(event.target, 'text');
    if (control) queueText(control.dataset.control, control.value);
  });

  root.addEventListener('change', (event) => {
    const control = controlOf(event.target);
    if (!control) return;
    if (control.dataset.action === 'toggle') {
      sendAction(control.dataset.control, 'toggle', control.checked ? 'true' : 'false');
    } else if (control.dataset.action === 'select' && control.tagName === 'SELECT') {
      sendAction(control.dataset.control, 'select', control.value);
    } else if (control.dataset.action === 'text') {
      flushText(control.dataset.control);
    }
  });

  root.addEventListener('focusout', (event) => {
    const control = controlOf(event.target, 'text');
    if (control) flushText(control.dataset.control);
  });

  // Escape on a modal dialog fires "cancel"; the host decides whether the sheet goes away.
  root.addEventListener('cancel', (event) => {
    const sheet = event.target.closest && event.target.closest('dialog.ui-sheet');
    if (!sheet) return;
    event.preventDefault();
    sendAction(sheet.dataset.control, 'dismiss', '');
  }, true);

  // --- Lazy lists -------------------------------------------------------------------------

  const sentinels = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (entry.isIntersecting) sendAction(entry.target.dataset.control, 'more', '');
    }
  }, {rootMargin: '400px'});

  // Observing afresh reports the current state again, so a sentinel still in view after more
  // rows arrived asks for the next batch.
  function watchSentinels() {
    sentinels.disconnect();
    for (const sentinel of root.querySelectorAll('.ui-sentinel[data-action="more"]')) {
      sentinels.observe(sentinel);
    }
  }

  // --- Frames -----------------------------------------------------------------------------

  let shownSequence = Number(root.dataset.sequence || 0);

  function isEditable(element) {
    return element && (element.tagName === 'TEXTAREA' ||
                       (element.tagName === 'INPUT' && element.type !== 'checkbox' &&
                        element.type !== 'radio'));
  }

  function keepLiveState(fromElement, toElement) {
    if (fromElement === document.activeElement && isEditable(fromElement)) {
      // The user is typing here: their text wins over the frame's until it has been sent.
      toElement.value = fromElement.value;
      if (toElement.tagName === 'TEXTAREA') toElement.textContent = fromElement.value;
    }
    if (fromElement.tagName === 'DETAILS' && fromElement.classList.contains('ui-menu')) {
      toElement.open = fromElement.open;
    }
    if (fromElement.tagName === 'DIALOG' && fromElement.open) {
      toElement.setAttribute('open', '');
    }
    return true;
  }

  // Sheets are shown modally (backdrop, focus trap, Escape), which markup alone cannot ask for.
  function presentSheets() {
    for (const sheet of root.querySelectorAll('dialog.ui-sheet')) {
      if (sheet.matches(':modal')) continue;
      if (sheet.open) sheet.close();
      if (sheet.isConnected) sheet.showModal();
    }
  }

  function show(html, sequence) {
    if (sequence <= shownSequence) return;  // an older frame that arrived late
    shownSequence = sequence;
    const next = document.createElement('div');
    next.innerHTML = html;
    morphdom(root, next, {childrenOnly: true, onBeforeElUpdated: keepLiveState});
    root.dataset.sequence = String(sequence);
    afterFrame();
  }

  // A view marked to be centred (a tapped picture in a strip) scrolls there once each time the
  // mark appears, so later frames do not fight the user's own scrolling.
  const centred = new WeakSet();

  function scrollMarkedIntoCentre() {
    for (const element of root.querySelectorAll('[data-scroll-center]')) {
      if (element.dataset.scrollCenter !== 'true') {
        centred.delete(element);
      } else if (!centred.has(element)) {
        centred.add(element);
        element.scrollIntoView({behavior: 'smooth', block: 'nearest', inline: 'center'});
      }
    }
  }

  // An overlay pinned over a vertical scroll view (ui.css) sticks below its page's bar and is
  // as tall as what the scroller around it shows: the window, a split view's column or a sheet.
  function scrollerOf(element) {
    for (let node = element.parentElement; node && node !== root; node = node.parentElement) {
      if (getComputedStyle(node).overflowY !== 'visible') return node;
    }
    return null;
  }

  function pinOverlays() {
    for (const layer of root.querySelectorAll('.ui-layer-pinned')) {
      const bar = layer.closest('.ui-page')?.querySelector(':scope > .ui-navigation-bar');
      const top = bar ? bar.getBoundingClientRect().height : 0;
      const scroller = scrollerOf(layer);
      const shown = scroller ? scroller.clientHeight : document.documentElement.clientHeight;
      layer.style.setProperty('--ui-pinned-top', `${top}px`);
      layer.style.setProperty('--ui-pinned-height', `${Math.max(0, shown - top)}px`);
    }
  }

  function afterFrame() {
    pinOverlays();
    const isSheetNew = noteSheetOrigins();
    presentSheets();
    presentAlerts(isSheetNew);
    restoreFocus();
    syncMenus();
    growFields();
    watchSentinels();
    scrollMarkedIntoCentre();
    afterEditingFrame();
  }

  // --- Alerts and focus -------------------------------------------------------------------

  // Where focus goes back to when a sheet or an alert goes away: what had it when it showed.
  const focusOrigins = new Map();  // dialog -> element

  function focusedElement() {
    const active = document.activeElement;
    return active && active !== document.body && root.contains(active) ? active : null;
  }

  // Returns whether a sheet is about to be shown, so alerts are shown again above it.
  function noteSheetOrigins() {
    let isSheetNew = false;
    for (const sheet of root.querySelectorAll('dialog.ui-sheet')) {
      if (sheet.matches(':modal')) continue;
      isSheetNew = true;
      if (!focusOrigins.has(sheet)) focusOrigins.set(sheet, focusedElement());
    }
    return isSheetNew;
  }

  // Alerts are modal dialogs too, shown after the sheets so they lie above them; showModal
  // keeps focus inside and focuses the button marked autofocus.
  function presentAlerts(isSheetNew) {
    for (const alert of root.querySelectorAll('dialog.ui-alert')) {
      if (alert.matches(':modal') && !isSheetNew) continue;
      if (!focusOrigins.has(alert)) focusOrigins.set(alert, focusedElement());
      if (alert.open) alert.close();
      if (alert.isConnected) alert.showModal();
    }
  }

  function restoreFocus() {
    for (const [dialog, origin] of [...focusOrigins]) {
      if (dialog.isConnected && dialog.open) continue;
      focusOrigins.delete(dialog);
      if (focusedElement() || !origin || !origin.isConnected) continue;  // focus moved on
      // An item of a menu that has closed cannot take focus; its menu button can.
      const menu = origin.closest('details.ui-menu');
      const target = menu && !menu.open ? menu.querySelector(':scope > summary') : origin;
      target.focus({preventScroll: true});
    }
  }

  // Escape in an alert is its Cancel button; without one it only closes the alert.
  root.addEventListener('cancel', (event) => {
    const alert = event.target.closest && event.target.closest('dialog.ui-alert');
    if (!alert) return;
    event.preventDefault();
    const cancel = alert.querySelector('.ui-alert-buttons .ui-role-cancel');
    if (cancel) cancel.click();
    else sendAction(alert.dataset.control, 'dismiss', '');
  }, true);

  // Tab and Shift+Tab go round the alert's buttons.
  root.addEventListener('keydown', (event) => {
    if (event.key !== 'Tab') return;
    const alert = event.target.closest && event.target.closest('dialog.ui-alert');
    if (!alert) return;
    const buttons = [...alert.querySelectorAll('button:not(:disabled)')];
    if (buttons.length === 0) return;
    const index = buttons.indexOf(document.activeElement);
    const next = event.shiftKey ? (index <= 0 ? buttons.length - 1 : index - 1)
                                : (index + 1) % buttons.length;
    event.preventDefault();
    buttons[next].focus();
  });

  // --- Menus ------------------------------------------------------------------------------

  function menuItems(menu) {
    return [...menu.querySelectorAll(
        ':scope > .ui-menu-items [role="menuitem"]:not(:disabled),' +
        ':scope > .ui-menu-items [role="menuitemradio"]:not(:disabled)')];
  }

  function menuButton(menu) {
    return menu.querySelector(':scope > summary');
  }

  // The frame writes every menu closed; the page keeps its own open ones open and says so.
  function syncMenus() {
    for (const menu of root.querySelectorAll('details.ui-menu')) {
      menuButton(menu).setAttribute('aria-expanded', menu.open ? 'true' : 'false');
    }
  }

  // An opened menu takes focus to its first item; a closed one gives it back to its button.
  root.addEventListener('toggle', (event) => {
    const menu = event.target;
    if (!(menu instanceof HTMLDetailsElement) || !menu.classList.contains('ui-menu')) return;
    syncMenus();
    const items = menuItems(menu);
    if (menu.open && !items.includes(document.activeElement) && items.length > 0) {
      items[0].focus();
    } else if (!menu.open && (menu.contains(document.activeElement) || !focusedElement())) {
      menuButton(menu).focus({preventScroll: true});
    }
  }, true);

  // Arrows move through the items (and open the menu from its button), Home and End go to
  // the ends, Escape closes the menu and returns to its button.
  root.addEventListener('keydown', (event) => {
    const menu = event.target.closest && event.target.closest('details.ui-menu');
    if (!menu) return;
    if (event.key === 'Escape') {
      if (!menu.open) return;
      event.preventDefault();  // not the sheet's Escape as well
      event.stopPropagation();
      menu.open = false;
      menuButton(menu).focus();
      return;
    }
    const items = menuItems(menu);
    if (items.length === 0 || !['ArrowDown', 'ArrowUp', 'Home', 'End'].includes(event.key)) return;
    event.preventDefault();
    const index = items.indexOf(document.activeElement);
    let next = 0;
    if (event.key === 'End' || (event.key === 'ArrowUp' && index <= 0)) next = items.length - 1;
    else if (event.key === 'ArrowUp') next = index - 1;
    else if (event.key === 'ArrowDown' && index >= 0) next = (index + 1) % items.length;
    menu.open = true;
    items[next].focus();
  });

  // A menu closes when focus leaves it (Tab onwards, a click elsewhere).
  root.addEventListener('focusout', (event) => {
    const menu = event.target.closest && event.target.closest('details.ui-menu[open]');
    if (!menu || (event.relatedTarget && menu.contains(event.relatedTarget))) return;
    menu.open = false;
  });

  // --- Radio groups -----------------------------------------------------------------------

  // Arrows choose the next or previous option, as in any radio group; Tab leaves the group.
  root.addEventListener('keydown', (event) => {
    const steps = {ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1};
    if (!(event.key in steps) || !event.target.matches('[role="radio"]')) return;
    const group = event.target.closest('[role="radiogroup"]');
    if (!group) return;
    const radios = [...group.querySelectorAll('[role="radio"]:not(:disabled)')];
    const index = radios.indexOf(event.target);
    if (index < 0) return;
    event.preventDefault();
    const next = radios[(index + steps[event.key] + radios.length) % radios.length];
    for (const radio of radios) radio.tabIndex = radio === next ? 0 : -1;
    next.focus();
    next.click();
  });

  // --- Growing text fields ------------------------------------------------------------------

  // Where CSS cannot size a text area to its content, its height follows its lines here.
  const fieldsGrowBySelf = Boolean(window.CSS && CSS.supports('field-sizing', 'content'));

  function growField(field) {
    field.style.height = 'auto';
    field.style.height = `${field.scrollHeight}px`;
  }

  function growFields() {
    if (fieldsGrowBySelf) return;
    for (const field of root.querySelectorAll('textarea.ui-text-field-growing')) growField(field);
  }

  root.addEventListener('input', (event) => {
    if (!fieldsGrowBySelf && event.target.matches('textarea.ui-text-field-growing')) {
      growField(event.target);
    }
  });

  // --- Event stream -----------------------------------------------------------------------

  let failures = 0;

  function connect() {
    const events = new EventSource('events');
    events.addEventListener('frame', (event) => {
      failures = 0;
      show(event.data, Number(event.lastEventId));
    });
    events.addEventListener('error', () => {
      // The browser retries by itself unless the stream was refused or ended for good.
      if (events.readyState !== EventSource.CLOSED) return;
      const delay = reconnectDelaysMilliseconds[
          Math.min(failures, reconnectDelaysMilliseconds.length - 1)];
      failures += 1;
      setTimeout(connect, delay);
    });
  }

  // --- Editing lists, file choosers, uploads and downloads ---------------------------------

  // A keyboard move or delete redraws the rows; focus follows the row (or, after a delete,
  // goes to the row now in its place) once a frame shows the change.
  let rowFocus = null;  // {key, which, index, framesLeft}

  function editableRows() {
    return [...root.querySelectorAll('li.ui-row-editable')];
  }

  function editButton(row, which) {
    return [...row.querySelectorAll('button[data-edit]')].find((b) => b.dataset.edit === which);
  }

  root.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-edit]');
    const row = button && button.closest('li.ui-row-editable');
    if (!row || !root.contains(row) || button.disabled) return;
    rowFocus = {key: row.dataset.rowKey, which: button.dataset.edit,
                index: Number(row.dataset.rowIndex), framesLeft: 3};
  }, true);  // before the tap is sent

  function restoreRowFocus() {
    if (!rowFocus) return;
    const rows = editableRows();
    const row = rows.find((candidate) => candidate.dataset.rowKey === rowFocus.key);
    const changed = rowFocus.which === 'delete' ? !row
                                                : row && Number(row.dataset.rowIndex) !== rowFocus.index;
    if (!changed) {
      rowFocus.framesLeft -= 1;
      if (rowFocus.framesLeft <= 0) rowFocus = null;  // the window refused it
      return;
    }
    let target = null;
    if (rowFocus.which === 'delete') {
      const next = rows[Math.min(rowFocus.index, rows.length - 1)];
      target = next && editButton(next, 'delete');
    } else {
      target = editButton(row, rowFocus.which);
      if (!target || target.disabled) target = editButton(row, rowFocus.which === 'up' ? 'down' : 'up');
    }
    rowFocus = null;
    if (target && !target.disabled) target.focus();
  }

  // Rows dragged with the mouse: the drop sends "<from> <to> <key>", `to` counted before the
  // move; the window refuses a drop made on rows it no longer shows.
  let draggedRow = null;

  root.addEventListener('dragstart', (event) => {
    const row = event.target.closest && event.target.closest('li[data-move-control]');
    if (!row || !root.contains(row)) return;
    draggedRow = {control: row.dataset.moveControl, index: row.dataset.rowIndex, key: row.dataset.rowKey};
    event.dataTransfer.effectAllowed = 'move';
    event.dataTransfer.setData('text/plain', '');
  });

  function rowDropTarget(event) {
    const row = draggedRow && event.target.closest && event.target.closest('li[data-move-control]');
    return row && row.dataset.moveControl === draggedRow.control ? row : null;
  }

  root.addEventListener('dragover', (event) => {
    if (!rowDropTarget(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'move';
  });

  root.addEventListener('drop', (event) => {
    const row = rowDropTarget(event);
    if (!row) return;
    event.preventDefault();
    const box = row.getBoundingClientRect();
    const to = Number(row.dataset.rowIndex) + (event.clientY > box.top + box.height / 2 ? 1 : 0);
    sendAction(draggedRow.control, 'move', `${draggedRow.index} ${to} ${draggedRow.key}`);
    draggedRow = null;
  });

  root.addEventListener('dragend', () => { draggedRow = null; });

  // Uploads: each chosen file is posted on its own, one after another so the host keeps the
  // order chosen, then the pick is closed. Progress and failures show in a status line outside
  // the frames, so no frame wipes it.
  const maximumFilesPerPick = 100;
  const longestFileName = 200;
  let uploads = Promise.resolve();
  const uploadStatus = document.createElement('div');
  uploadStatus.className = 'ui-upload-status';
  uploadStatus.setAttribute('role', 'status');
  uploadStatus.hidden = true;
  document.body.appendChild(uploadStatus);
  let statusTimer = null;

  function showUploadStatus(text, lingers) {
    clearTimeout(statusTimer);
    uploadStatus.textContent = text;
    uploadStatus.hidden = false;
    uploadStatus.classList.toggle('ui-upload-failed', Boolean(lingers));
    if (!lingers) statusTimer = setTimeout(() => { uploadStatus.hidden = true; }, 4000);
  }

  function newPickId() {
    return [...crypto.getRandomValues(new Uint8Array(12))]
        .map((byte) => byte.toString(16).padStart(2, '0')).join('');
  }

  async function hostPost(path) {
    const response = await fetch(path, {method: 'POST', credentials: 'same-origin', cache: 'no-store'});
    return response.ok;
  }

  async function uploadFile(control, pick, index, kind, file) {
    const query = `control=${encodeURIComponent(control)}&pick=${pick}&index=${index}` +
                  `&kind=${kind}&name=${encodeURIComponent(file.name.slice(0, longestFileName))}`;
    try {
      const response = await fetch(`upload?${query}`, {
        method: 'POST',
        body: file,
        headers: {'Content-Type': file.type || 'application/octet-stream'},
        credentials: 'same-origin',
        cache: 'no-store',
      });
      return response.ok;
    } catch {
      return false;
    }
  }

  async function uploadPick(control, kind, files) {
    const pick = newPickId();
    const failed = [];
    for (let index = 0; index < files.length; index += 1) {
      showUploadStatus(`Uploading ${index + 1} of ${files.length}\u2026`, false);
      if (!await uploadFile(control, pick, index, kind, files[index])) failed.push(files[index].name);
    }
    let closed = false;
    try {
      closed = await hostPost(`upload-done?control=${encodeURIComponent(control)}&pick=${pick}`);
    } catch {
      closed = false;
    }
    if (!closed) showUploadStatus('The upload could not be finished. Please try again.', true);
    else if (failed.length) showUploadStatus(`Could not upload ${failed.join(', ')}.`, true);
    else showUploadStatus(files.length === 1 ? 'Uploaded.' : `Uploaded ${files.length} files.`, false);
  }

  function startPick(uploader, files) {
    const limit = Math.min(Number(uploader.dataset.maxFiles) || maximumFilesPerPick, maximumFilesPerPick);
    const chosen = files.slice(0, limit);
    if (!chosen.length) return;
    flushAllText();  // the pick's handler must see the last typed text
    const {upload: control, uploadKind: kind} = uploader.dataset;
    uploads = uploads.then(() => posted).then(() => uploadPick(control, kind, chosen)).catch(() => {
      showUploadStatus('The upload could not be finished. Please try again.', true);
    });
  }

  function uploaderOf(element) {
    const uploader = element.closest && element.closest('[data-upload]');
    return uploader && root.contains(uploader) ? uploader : null;
  }

  function fileInputOf(uploader) {
    return uploader.querySelector('input[type="file"]');
  }

  root.addEventListener('click', (event) => {
    const opener = event.target.closest('[data-upload-open]');
    const uploader = opener && uploaderOf(opener);
    if (!uploader || opener.disabled) return;
    fileInputOf(uploader)?.click();
  });

  root.addEventListener('change', (event) => {
    const input = event.target;
    if (!(input instanceof HTMLInputElement) || input.type !== 'file') return;
    const uploader = uploaderOf(input);
    if (!uploader) return;
    const files = [...input.files];
    input.value = '';  // the same files can be chosen again
    startPick(uploader, files);
  });

  // Closing the chooser without a file ends a file importer's panel; it must not reach the
  // sheet around a photo picker, which would take it for Escape.
  document.addEventListener('cancel', (event) => {
    const input = event.target;
    if (!(input instanceof HTMLInputElement) || input.type !== 'file') return;
    event.stopPropagation();
    const uploader = uploaderOf(input);
    const panel = uploader && uploader.dataset.uploadKind === 'file' && uploader.closest('dialog.ui-file-panel');
    if (panel) sendAction(panel.dataset.control, 'dismiss', '');
  }, true);

  function dropZoneOf(event) {
    const zone = event.target.closest && event.target.closest('.ui-drop-zone');
    if (!zone || !root.contains(zone) || !event.dataTransfer?.types.includes('Files')) return null;
    return zone.querySelector('button[data-upload-open]:disabled') ? null : zone;
  }

  root.addEventListener('dragover', (event) => {
    const zone = dropZoneOf(event);
    if (!zone) return;
    event.preventDefault();
    zone.classList.add('ui-drop-target');
  });

  root.addEventListener('dragleave', (event) => {
    const zone = dropZoneOf(event);
    if (zone && !zone.contains(event.relatedTarget)) zone.classList.remove('ui-drop-target');
  });

  root.addEventListener('drop', (event) => {
    const zone = dropZoneOf(event);
    if (!zone) return;
    event.preventDefault();
    zone.classList.remove('ui-drop-target');
    startPick(zone, [...event.dataTransfer.files].filter((file) => file.type.startsWith('image/')));
  });

  // A file panel that appears takes the focus, and an importer opens the chooser at once where
  // the browser allows it (right after the user's tap); its button stays for when it does not.
  const openedPanels = new WeakSet();

  function openNewFilePanels() {
    for (const panel of root.querySelectorAll('dialog.ui-file-panel')) {
      if (openedPanels.has(panel)) continue;
      openedPanels.add(panel);
      panel.querySelector('[data-autofocus]')?.focus();
      const auto = panel.querySelector('[data-upload-auto]');
      const input = auto && fileInputOf(auto);
      if (!input || !navigator.userActivation?.isActive) continue;
      try {
        input.showPicker();
      } catch {
        // Not allowed now: the Choose File button is there.
      }
    }
  }

  function afterEditingFrame() {
    restoreRowFocus();
    openNewFilePanels();
  }

  // --- Width ------------------------------------------------------------------------------

  let widthTimer = null;
  let sentWidth = null;

  function sendWidth() {
    const width = Math.round(window.innerWidth);
    if (width === sentWidth) return;
    sentWidth = width;
    post('width', {width});
  }

  window.addEventListener('resize', () => {
    pinOverlays();
    clearTimeout(widthTimer);
    widthTimer = setTimeout(sendWidth, widthDelayMilliseconds);
  });

  sendWidth();
  afterFrame();
  connect();
})();
