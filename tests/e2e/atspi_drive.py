#!/usr/bin/python3
"""Drives the running program the way a screen reader does: through AT-SPI only.

Finds the program's window, selects a category by its button's action, selects a page by its
tab, types into a field found by its caption, and saves with the Save button's action. Each
step waits for the program to show its result and fails with a message that says which step
did not happen. Exit code 0 when every step was seen through.
"""

import argparse
import sys
import time

import pyatspi

APPLICATION = "Leafcupboard Lite"


class StepFailed(Exception):
    pass


def log(message):
    print(message, flush=True)


def wait_for(what, probe, timeout):
    """Calls probe until it gives something true, or fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            found = probe()
            if found:
                return found
        except Exception as error:  # the tree changes under our feet while the program works
            last_error = error
        if time.monotonic() > deadline:
            detail = " (last error: %s)" % last_error if last_error else ""
            raise StepFailed("timed out waiting for %s%s" % (what, detail))
        time.sleep(0.1)


def states(accessible):
    return accessible.getState()


def showing(accessible):
    return states(accessible).contains(pyatspi.STATE_SHOWING)


def find(root, predicate, only_showing=True, max_depth=8):
    """The first descendant (breadth first) for which predicate holds."""
    level = [root]
    for _ in range(max_depth):
        following = []
        for node in level:
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                if child is None:
                    continue
                if only_showing and not showing(child):
                    continue
                if predicate(child):
                    return child
                following.append(child)
        level = following
    return None


def named(role, name):
    return lambda a: a.getRole() == role and a.name == name


def do_action(accessible, wanted):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for name in wanted:
        if name in names:
            if not action.doAction(names.index(name)):
                raise StepFailed("action %s of %r was refused" % (name, accessible.name))
            return name
    raise StepFailed("%r offers none of %s, only %s" % (accessible.name, wanted, names))


def program_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is None or application.name != APPLICATION:
            continue
        for child in application:
            if child is not None and child.getRole() == pyatspi.ROLE_FRAME and showing(child):
                return child
    return None


def tab_names(tab_list):
    return [tab.name for tab in tab_list if tab is not None and tab.getRole() == pyatspi.ROLE_PAGE_TAB]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--category", required=True, help="name of the category button to select")
    parser.add_argument("--category-pages", required=True, help="tab names the category shows, comma separated")
    parser.add_argument("--page", required=True, help="name of the page tab to select")
    parser.add_argument("--caption", required=True, help="caption of the field to type into")
    parser.add_argument("--text", required=True, help="text to type")
    parser.add_argument("--timeout", type=float, default=15.0, help="seconds each step may take")
    arguments = parser.parse_args()
    timeout = arguments.timeout

    window = wait_for("the program's window among the AT-SPI applications", program_window, 3 * timeout)
    log("window: %r, role %s" % (window.name, window.getRoleName()))
    if window.getRole() != pyatspi.ROLE_FRAME:
        raise StepFailed("the window's role is %s, not frame" % window.getRoleName())

    # The category, by its button's action, as a screen reader's user selects it.
    button = wait_for("the category button %r" % arguments.category,
                      lambda: find(window, named(pyatspi.ROLE_RADIO_BUTTON, arguments.category)), timeout)
    used = do_action(button, ["Toggle", "Press"])
    log("category button %r: %s" % (arguments.category, used))
    wait_for("the category button to be checked",
             lambda: states(button).contains(pyatspi.STATE_CHECKED), timeout)
    expected_tabs = arguments.category_pages.split(",")

    def tab_list_of_category():
        tab_list = find(window, lambda a: a.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
        return tab_list if tab_list is not None and tab_names(tab_list) == expected_tabs else None

    tab_list = wait_for("the tabs %s of the category" % expected_tabs, tab_list_of_category, timeout)
    log("tabs: %s" % tab_names(tab_list))
    others = [b for b in window if b is not None and b.getRole() == pyatspi.ROLE_RADIO_BUTTON
              and states(b).contains(pyatspi.STATE_CHECKED)]
    if [b.name for b in others] != [arguments.category]:
        raise StepFailed("checked category buttons: %s" % [b.name for b in others])

    # The page: the tab list's selection is the selected state of its tabs; a tab's press
    # action selects it.
    tab = find(tab_list, named(pyatspi.ROLE_PAGE_TAB, arguments.page), only_showing=False, max_depth=1)
    if tab is None:
        raise StepFailed("no tab %r" % arguments.page)
    try:
        selection = tab_list.querySelection()
    except NotImplementedError:
        selection = None
    if selection is not None:
        selection.selectChild(tab_names(tab_list).index(arguments.page))
        log("page %r: selected through the tab list's selection" % arguments.page)
    else:
        log("page %r: %s" % (arguments.page, do_action(tab, ["Press"])))
    wait_for("the tab %r to be selected" % arguments.page,
             lambda: states(tab).contains(pyatspi.STATE_SELECTED), timeout)
    selected = [t.name for t in tab_list if t is not None and t.getRole() == pyatspi.ROLE_PAGE_TAB
                and states(t).contains(pyatspi.STATE_SELECTED)]
    if selected != [arguments.page]:
        raise StepFailed("selected tabs: %s" % selected)

    # The field, by its caption, among the fields shown.
    field = wait_for("a shown text field named %r" % arguments.caption,
                     lambda: find(window, lambda a: a.name == arguments.caption
                                  and a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PARAGRAPH, pyatspi.ROLE_ENTRY)
                                  and states(a).contains(pyatspi.STATE_EDITABLE)), timeout)
    editable = field.queryEditableText()
    text = field.queryText()
    editable.insertText(0, arguments.text, len(arguments.text))
    wait_for("the typed text in the field",
             lambda: arguments.text in text.getText(0, text.characterCount), timeout)
    log("typed into %r (%s)" % (arguments.caption, field.description))

    # Save: the Save button appears with the change; its action saves.
    save = wait_for("the Save button", lambda: find(window, named(pyatspi.ROLE_PUSH_BUTTON, "Save")), timeout)
    log("save: %s" % do_action(save, ["Press"]))
    wait_for("the Save button to go after saving",
             lambda: find(window, named(pyatspi.ROLE_PUSH_BUTTON, "Save")) is None, timeout)
    log("saved")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except StepFailed as failure:
        print("FAILED: %s" % failure, flush=True)
        sys.exit(1)
