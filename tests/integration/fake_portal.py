#!/usr/bin/python3
"""A stand-in for the desktop's file-chooser portal on the test's own session bus.

DPF's file browser asks org.freedesktop.portal.Desktop for its save and open
dialogs when a portal owns that name. This one answers every SaveFile and
OpenFile with the path the test last wrote into ANSWER_FILE (an empty file
answers as a cancelled dialog) and appends "method<TAB>title" of each request
to LOG_FILE. It writes READY_FILE once it owns the name.

    fake_portal.py ANSWER_FILE LOG_FILE READY_FILE
"""
import sys

import dbus
import dbus.lowlevel
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.portal.FileChooser"


class FileChooser(dbus.service.Object):
    def __init__(self, bus, answer_file, log_file):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.bus = bus
        self.answer_file = answer_file
        self.log_file = log_file
        self.requests = 0

    @dbus.service.method(INTERFACE, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def SaveFile(self, parent, title, options, sender=None):
        return self.answer("SaveFile", title, sender)

    @dbus.service.method(INTERFACE, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender=None):
        return self.answer("OpenFile", title, sender)

    def answer(self, method, title, sender):
        self.requests += 1
        handle = "/org/freedesktop/portal/desktop/request/korvane/%d" % self.requests
        with open(self.log_file, "a", encoding="utf-8") as log:
            log.write("%s\t%s\n" % (method, title))
        with open(self.answer_file, encoding="utf-8") as answer:
            path = answer.read().strip()
        # A person takes a while to choose. DPF's dialog reads the answer only
        # when it arrives after the reply to this call: one that comes in the
        # same read is dispatched to no handler and lost.
        GLib.timeout_add(1000, self.respond, handle, sender, path)
        return dbus.ObjectPath(handle)

    def respond(self, handle, sender, path):
        # The portal's answer is a signal on the request object, sent to the
        # caller alone.
        message = dbus.lowlevel.SignalMessage(handle, "org.freedesktop.portal.Request", "Response")
        message.set_destination(sender)
        if path:
            uris = dbus.Array(["file://" + path], signature="s")
            message.append(dbus.UInt32(0), dbus.Dictionary({"uris": uris}, signature="sv"))
        else:
            message.append(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        self.bus.send_message(message)
        return False


def main():
    answer_file, log_file, ready_file = sys.argv[1:4]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    chooser = FileChooser(bus, answer_file, log_file)
    with open(ready_file, "w", encoding="utf-8") as ready:
        ready.write("ready\n")
    GLib.MainLoop().run()
    del name, chooser


if __name__ == "__main__":
    main()
