#!/usr/bin/env python3
"""A GSM modem on a pseudo terminal, for Gammu's AT driver.

Opens a pty, links its slave side to --link and answers the AT commands that
gammu-smsd sends through `connection = at` closely enough that SMSD starts,
finds an empty message storage and sends: AT+CMGS=<length> gets the "> "
prompt, the PDU is read up to Ctrl-Z and answered with "+CMGS: <reference>"
(1, 2, ... 255, 1, ...), or with "+CMS ERROR: <code>" when the PDU's
destination is --fail-number. With --report-after, that many seconds after a
successful send the modem routes an SMS-STATUS-REPORT for it to the terminal
as an unsolicited "+CDS: <length>" (the route AT+CNMI=? offers, so Gammu's
AT driver hands it straight to SMSD's incoming message callback).

Everything read and written is logged to --log, one line each, for looking
at what Gammu asked and what it was told; lines beginning with "-- " say what
the modem made of it ("-- message to <number>: reference <n> ...", "...:
refused with <code> ...", "-- status report for reference <n> to <number>:
status 0x.., submitted <time>, discharged <time>"), for tests to read.
"""

import argparse
import datetime
import os
import pty
import select
import signal
import sys
import time
import tty

SMSC = "+49170000000"
IMEI = "350000000000017"
IMSI = "262019999999999"


def semi_octets(digits):
    """Digits as swapped semi-octets, padded with F: "12345" -> 21 43 F5."""
    if len(digits) % 2:
        digits += "F"
    out = bytearray()
    for i in range(0, len(digits), 2):
        out.append(int(digits[i + 1] + digits[i], 16))
    return bytes(out)


def decode_semi_octets(data, count):
    digits = ""
    for byte in data:
        digits += "%X%X" % (byte & 0x0F, byte >> 4)
    return digits[:count]


def address(number):
    """A TP address field: number of digits, type of address, digits."""
    international = number.startswith("+")
    digits = number.lstrip("+")
    return bytes([len(digits), 0x91 if international else 0x81]) + semi_octets(digits)


def smsc_address(number):
    """The SMSC field in front of a PDU: length in octets, type, digits."""
    digits = number.lstrip("+")
    body = bytes([0x91 if number.startswith("+") else 0x81]) + semi_octets(digits)
    return bytes([len(body)]) + body


def timestamp(moment):
    """A TP service centre time stamp of an aware datetime, in its own zone."""
    offset = int(moment.utcoffset().total_seconds() // 60)
    quarters = abs(offset) // 15
    fields = moment.strftime("%y%m%d%H%M%S")
    stamp = semi_octets(fields)
    zone = ((quarters % 10) << 4) | (quarters // 10)
    if offset < 0:
        zone |= 0x08
    return stamp + bytes([zone])


def submit_destination(pdu_hex):
    """The destination number of an SMS-SUBMIT PDU that begins with its SMSC field."""
    pdu = bytes.fromhex(pdu_hex)
    pos = 1 + pdu[0]          # past the SMSC field
    first = pdu[pos]
    pos += 2                  # first octet, TP-MR
    digits, kind = pdu[pos], pdu[pos + 1]
    raw = pdu[pos + 2:pos + 2 + (digits + 1) // 2]
    if kind & 0x70 == 0x50:   # alphanumeric: not a number anyone can fail on
        return "", first
    number = decode_semi_octets(raw, digits)
    return ("+" + number if kind & 0x70 == 0x10 else number), first


def status_report(reference, number, submitted, discharged, status):
    """An SMS-STATUS-REPORT PDU (SMSC field first) and its TPDU length."""
    tpdu = bytes([0x06, reference]) + address(number) + timestamp(submitted) + timestamp(discharged) + bytes([status])
    return (smsc_address(SMSC) + tpdu).hex().upper(), len(tpdu)


class Modem:
    def __init__(self, args):
        self.args = args
        self.echo = True
        self.reference = 0
        self.input = b""
        self.pdu_length = None     # set while the modem waits for a PDU after "> "
        self.reports = []          # (due, reference, number, submitted)
        self.operator_format = 0
        self.log_file = open(args.log, "a", buffering=1) if args.log else None
        self.master, self.slave = pty.openpty()
        # Raw, so nothing written to the terminal is echoed or translated
        # before Gammu has set its own line settings.
        tty.setraw(self.slave)
        # Holding the slave open keeps the master readable across Gammu's
        # reconnects (no EIO while no one else has it open).
        name = os.ttyname(self.slave)
        temporary = args.link + ".new"
        if os.path.lexists(temporary):
            os.unlink(temporary)
        os.symlink(name, temporary)
        os.replace(temporary, args.link)
        self.log("link %s -> %s" % (args.link, name))

    def log(self, text):
        if self.log_file:
            self.log_file.write("%s %s\n" % (datetime.datetime.now().strftime("%H:%M:%S.%f")[:-3], text))

    def write(self, data):
        self.log(">> %r" % data)
        os.write(self.master, data)

    def answer(self, *lines):
        self.write(b"".join(b"\r\n" + line.encode() + b"\r\n" for line in lines))

    def next_reference(self):
        self.reference = self.reference % 255 + 1
        return self.reference

    def command(self, line):
        upper = line.upper()
        if upper in ("AT", "ATZ", "AT&F", "ATQ0", "ATV1"):
            return self.answer("OK")
        if upper in ("ATE0", "ATE1"):
            self.echo = upper == "ATE1"
            return self.answer("OK")
        if upper == "AT+CGMI":
            return self.answer("Quirlpost", "OK")
        if upper == "AT+CGMM":
            return self.answer("FakeModem", "OK")
        if upper == "AT+CGMR":
            return self.answer("1.0", "OK")
        if upper == "AT+CGSN":
            return self.answer(IMEI, "OK")
        if upper == "AT+CIMI":
            return self.answer(IMSI, "OK")
        if upper == "AT+CPIN?":
            return self.answer("+CPIN: READY", "OK")
        if upper == "AT+CSCS=?":
            return self.answer('+CSCS: ("GSM","IRA","UCS2")', "OK")
        if upper == "AT+CSCS?":
            return self.answer('+CSCS: "GSM"', "OK")
        if upper == "AT+CNMI=?":
            # Status reports (fourth list) only as "+CDS:" routed to the
            # terminal, so Gammu asks for that route.
            return self.answer("+CNMI: (0-2),(0-3),(0-3),(0,1),(0,1)", "OK")
        if upper == "AT+CPMS=?":
            return self.answer('+CPMS: ("SM"),("SM"),("SM")', "OK")
        if upper == "AT+CPMS?":
            return self.answer('+CPMS: "SM",0,30,"SM",0,30,"SM",0,30', "OK")
        if upper.startswith("AT+CPMS="):
            return self.answer("+CPMS: 0,30,0,30,0,30", "OK")
        if upper == "AT+CMGF=0":
            return self.answer("OK")
        if upper == "AT+CSCA?":
            return self.answer('+CSCA: "%s",145' % SMSC, "OK")
        if upper.startswith("AT+CMGL"):
            return self.answer("OK")             # nothing stored
        if upper.startswith("AT+CMGR="):
            return self.answer("+CMS ERROR: 321")  # invalid memory index
        if upper == "AT+CBC":
            return self.answer("+CBC: 0,100", "OK")
        if upper == "AT+CSQ":
            return self.answer("+CSQ: 25,99", "OK")
        if upper == "AT+CREG?":
            return self.answer("+CREG: 0,1", "OK")
        if upper == "AT+CGREG?":
            return self.answer("+CGREG: 0,1", "OK")
        if upper == "AT+CGATT?":
            return self.answer("+CGATT: 1", "OK")
        if upper.startswith("AT+COPS=3,"):
            self.operator_format = int(upper[10:] or 0)
            return self.answer("OK")
        if upper == "AT+COPS?":
            return self.answer('+COPS: 0,2,"26201"' if self.operator_format == 2 else '+COPS: 0,0,"Quirlnetz"', "OK")
        if upper == "AT+CCLK?":
            return self.answer(datetime.datetime.now().strftime('+CCLK: "%y/%m/%d,%H:%M:%S+00"'), "OK")
        if upper.startswith("AT+CMGS="):
            self.pdu_length = int(upper[8:])
            return self.write(b"\r\n> ")
        for prefix in ("AT+CMEE=", "AT+CNMI=", "AT+CSCS=", "AT+CSMP=", "AT+CMMS=", "AT+CSDH", "AT+CUSD=",
                       "AT+CFUN=", "AT+CLIP=", "AT+CRC=", "AT+CCWA=", "AT+CREG=", "AT+CGREG=", "AT+CMGD="):
            if upper.startswith(prefix):
                return self.answer("OK")
        return self.answer("ERROR")

    def message(self, pdu_hex):
        """The PDU after AT+CMGS, without its Ctrl-Z."""
        self.pdu_length = None
        try:
            number, first = submit_destination(pdu_hex)
        except (ValueError, IndexError):
            self.log("-- unreadable PDU")
            return self.answer("+CMS ERROR: 304")  # invalid PDU mode parameter
        if number == self.args.fail_number:
            self.log("-- message to %s: refused with %d (first octet 0x%02X)" % (number, self.args.fail_code, first))
            return self.answer("+CMS ERROR: %d" % self.args.fail_code)
        reference = self.next_reference()
        self.log("-- message to %s: reference %d (first octet 0x%02X)" % (number, reference, first))
        self.answer("+CMGS: %d" % reference, "OK")
        if self.args.report_after is not None:
            submitted = datetime.datetime.now().astimezone().replace(microsecond=0)
            self.reports.append((time.monotonic() + self.args.report_after, reference, number, submitted))

    def emit_due_reports(self):
        # Only between commands: nothing half read, no prompt open.
        if self.input or self.pdu_length is not None:
            return
        now = time.monotonic()
        for report in [r for r in self.reports if r[0] <= now]:
            self.reports.remove(report)
            _, reference, number, submitted = report
            discharged = datetime.datetime.now().astimezone().replace(microsecond=0)
            status = 0x00 if self.args.report_status == "delivered" else 0x41  # incompatible destination
            pdu, length = status_report(reference, number, submitted, discharged, status)
            self.log("-- status report for reference %d to %s: status 0x%02X, submitted %s, discharged %s"
                     % (reference, number, status, submitted.strftime("%Y%m%dT%H%M%S"),
                        discharged.strftime("%Y%m%dT%H%M%S")))
            self.write(b"\r\n+CDS: %d\r\n%s\r\n" % (length, pdu.encode()))

    def received(self, data):
        self.input += data
        while self.input:
            if self.pdu_length is not None:
                end = min((i for i in (self.input.find(b"\x1a"), self.input.find(b"\x1b")) if i >= 0), default=-1)
                if end < 0:
                    return
                text, mark, self.input = self.input[:end], self.input[end:end + 1], self.input[end + 1:]
                self.log("<< %r" % (text + mark))
                if mark == b"\x1b":       # sending given up
                    self.pdu_length = None
                    self.answer("OK")
                    continue
                self.message(text.decode("ascii", "replace").strip())
                continue
            end = self.input.find(b"\r")
            if end < 0:
                return
            raw, self.input = self.input[:end + 1], self.input[end + 1:]
            self.log("<< %r" % raw)
            if self.echo:
                self.write(raw)
            line = raw.decode("ascii", "replace").strip("\r\n\x1a\x1b ")
            if line:
                self.command(line)

    def run(self):
        parent = os.getppid()
        while True:
            if os.getppid() != parent:   # whoever started us is gone
                return
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if ready:
                data = os.read(self.master, 4096)
                if data:
                    self.received(data)
                continue
            self.emit_due_reports()


def main():
    parser = argparse.ArgumentParser(description="A GSM modem on a pty for Gammu's AT driver.")
    parser.add_argument("--link", required=True, help="symbolic link to the pty's slave side")
    parser.add_argument("--fail-number", default="", help="sends to this number fail")
    parser.add_argument("--fail-code", type=int, default=38, help="the +CMS ERROR code of a failed send")
    parser.add_argument("--report-after", type=float, help="seconds after a send until its status report")
    parser.add_argument("--report-status", choices=("delivered", "failed"), default="delivered")
    parser.add_argument("--log", help="file for every command and answer")
    args = parser.parse_args()

    modem = Modem(args)

    def stop(signum, frame):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        modem.run()
    finally:
        if os.path.islink(args.link):
            os.unlink(args.link)


if __name__ == "__main__":
    sys.exit(main())
