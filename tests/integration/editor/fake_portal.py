#!/usr/bin/python3
# Stands in for the desktop's file chooser portal on the test's private
# session bus: every OpenFile is answered at once with OPEN_PATH, every
# SaveFile with SAVE_PATH, as if the user had picked that file. Either may
# list several paths, one a line: the requests of that kind take them in
# turn and the last one answers every later request. Each request is printed
# as "<method> <title>"; "READY" once the bus name is ours.
#
#   fake_portal.py OPEN_PATH SAVE_PATH
import sys
import urllib.parse

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """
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
</node>
"""

answers = {"OpenFile": sys.argv[1].split("\n"), "SaveFile": sys.argv[2].split("\n")}
requests = 0


def answer(connection, sender, handle, path):
    uri = "file://" + urllib.parse.quote(path)
    results = {"uris": GLib.Variant("as", [uri])}
    # Sent to the caller alone, which needs no match rule to receive it.
    connection.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                           GLib.Variant("(ua{sv})", (0, results)))
    return False


def on_call(connection, sender, path, interface, method, parameters, invocation):
    global requests
    requests += 1
    handle = "/org/freedesktop/portal/desktop/request/test/r%d" % requests
    print(method, parameters.unpack()[1], flush=True)
    invocation.return_value(GLib.Variant("(o)", (handle,)))
    # A moment later, as a user would answer: the framework reads one message
    # per idle call and drops the others that came in with it, so the answer
    # must not arrive together with the reply to the call.
    paths = answers[method]
    GLib.timeout_add(300, answer, connection, sender, handle, paths.pop(0) if len(paths) > 1 else paths[0])


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/org/freedesktop/portal/desktop", info, on_call, None, None)


def on_name(connection, name):
    print("READY", flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, lambda *args: sys.exit("the portal name is taken"))
GLib.MainLoop().run()
