#!/usr/bin/python3
"""The tests' stand-in for the desktop's file chooser portal, on a private session bus.

It owns org.freedesktop.portal.Desktop and serves OpenFile and SaveFile of
org.freedesktop.portal.FileChooser as the real portal does: the call returns
the Request object's path (formed from the caller's bus name and its
handle_token), and a moment later, as a user would answer, the Request's
Response signal goes to the caller with the chosen file as a URI written by
GLib's own filename_to_uri. Close on the Request ends it without an answer.

Each request takes the first line of ANSWER_FILE, which it removes unless it
is the last one (so one line answers every later request):
    a path       the user chose this file
    uri URI      the portal answers with this URI as it is
    hold         the dialog stays open until the Request is closed
    leave        the portal replies with the Request's path and then leaves
                 the bus with the dialog open, as a front end that crashes
                 or restarts does
    wrong PATH   the Response carries this file in results of the wrong
                 type, a{ss}; the dialog then stays open
    stranger PATH
                 another program on the bus sends the caller a Response
                 with this file for the Request; the dialog stays open
    forger PATH  another program on the bus, as one that eavesdrops on the
                 call would, replies to it first with a Request of its own
                 and sends the caller a Response with this file for that
                 one; the dialog stays open
    an empty line, or no line at all, is a cancelled dialog.

Each request appends "METHOD<TAB>TITLE<TAB>JSON" to LOG_FILE, the JSON holding
the parent window and every option (current_folder and current_file as
text, filters as lists); a closed request appends "Close<TAB>HANDLE". READY_FILE is written
once the bus name is owned. With GATE, a FIFO, the name is taken only once
a writer has opened it, so that a test decides when the portal is ready.

    fake_portal.py ANSWER_FILE LOG_FILE READY_FILE [GATE]
"""
import json
import os
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACES = """
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
</node>
"""
NODE = Gio.DBusNodeInfo.new_for_xml(INTERFACES)
ANSWER_FILE, LOG_FILE, READY_FILE = sys.argv[1:4]
if len(sys.argv) > 4:
    # A test that ends without opening the gate leaves no stand-in behind.
    signal.alarm(60)
    open(sys.argv[4], "rb").close()
    signal.alarm(0)
# Open requests: handle -> (registration id, timeout id).
open_requests = {}


def log(*fields):
    with open(LOG_FILE, "a", encoding="utf-8") as file:
        file.write("\t".join(fields) + "\n")


def next_answer():
    try:
        with open(ANSWER_FILE, encoding="utf-8") as file:
            lines = file.read().split("\n")
    except FileNotFoundError:
        return ""
    if lines and lines[-1] == "":
        lines.pop()
    if not lines:
        return ""
    if len(lines) > 1:
        with open(ANSWER_FILE, "w", encoding="utf-8") as file:
            file.write("\n".join(lines[1:]) + "\n")
    return lines[0]


def readable(options):
    shown = {}
    for key, value in options.items():
        if key in ("current_folder", "current_file"):
            value = bytes(value).rstrip(b"\0").decode("utf-8", "surrogateescape")
        shown[key] = value
    return shown


def finish(handle):
    registration, timeout = open_requests.pop(handle)
    connection.unregister_object(registration)
    if timeout:
        GLib.source_remove(timeout)


def chosen(path):
    return {"uris": GLib.Variant("as", [GLib.filename_to_uri(path, None)])}


def stranger():
    address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def forge(invocation, path):
    forged = "/org/freedesktop/portal/desktop/request/forged"
    other = stranger()
    reply = invocation.get_message().new_method_reply()
    reply.set_body(GLib.Variant("(o)", (forged,)))
    other.send_message(reply, Gio.DBusSendMessageFlags.NONE)
    other.emit_signal(invocation.get_sender(), forged, "org.freedesktop.portal.Request", "Response",
                      GLib.Variant("(ua{sv})", (0, chosen(path))))
    other.flush_sync(None)
    other.close_sync(None)


def respond(sender, handle, answer):
    open_requests[handle] = (open_requests[handle][0], 0)
    if answer.startswith("wrong "):
        connection.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{ss})", (0, {"uris": GLib.filename_to_uri(answer[6:], None)})))
        return False
    if answer.startswith("stranger "):
        other = stranger()
        other.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                          GLib.Variant("(ua{sv})", (0, chosen(answer[9:]))))
        other.flush_sync(None)
        other.close_sync(None)
        return False
    finish(handle)
    if not answer:
        response, results = 1, {}
    elif answer.startswith("uri "):
        response, results = 0, {"uris": GLib.Variant("as", [answer[4:]])}
    else:
        response, results = 0, chosen(answer)
    connection.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                           GLib.Variant("(ua{sv})", (response, results)))
    return False


def on_request_call(connection, sender, path, interface, method, parameters, invocation):
    log("Close", path)
    if path in open_requests:
        finish(path)
    invocation.return_value(None)


def on_chooser_call(connection, sender, path, interface, method, parameters, invocation):
    parent, title, options = parameters.unpack()
    log(method, title, json.dumps(dict(readable(options), parent_window=parent), ensure_ascii=False,
                                   sort_keys=True))
    token = options.get("handle_token", "t%d" % len(open_requests))
    handle = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
    registration = connection.register_object(handle, NODE.interfaces[1], on_request_call, None, None)
    answer = next_answer()
    if answer.startswith("forger "):
        forge(invocation, answer[7:])
    held = answer in ("hold", "leave") or answer.startswith("forger ")
    timeout = 0 if held else GLib.timeout_add(300, respond, sender, handle, answer)
    open_requests[handle] = (registration, timeout)
    invocation.return_value(GLib.Variant("(o)", (handle,)))
    if answer == "leave":
        connection.flush_sync(None)
        os._exit(0)


def on_bus(bus, name):
    global connection
    connection = bus
    bus.register_object("/org/freedesktop/portal/desktop", NODE.interfaces[0], on_chooser_call, None, None)


def on_name(bus, name):
    with open(READY_FILE, "w", encoding="utf-8") as ready:
        ready.write("ready\n")


def on_lost(bus, name):
    sys.stderr.write("the portal name is taken, or the bus is gone\n")
    loop.quit()


connection = None
loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, on_lost)
loop.run()
sys.exit(1)
