"""Prints each message that Gammu SMSD's files service has finished with, once,
as it appears: sent-messages.py SENT_FOLDER ERROR_FOLDER

A message in the sent folder was sent by the phone; one in the error folder was
given up. Each line names the recipient, the parts, the coding and the text as
the phone sent it, all parts joined."""
import os
import sys
import time


def read_backup(path):
    """Number, text, parts and coding of one SMSD message file (smsbackup).

    The sections [SMSBackup000], [SMSBackup001] ... are the parts. While
    sending, SMSD writes the whole message again after each part, each copy
    beginning with Gammu's "; See <address> for more info" comment, so the
    last copy counts. (A text is written as comments too.)"""
    with open(path, encoding="utf-8", errors="replace") as file:
        lines = []
        for line in file:
            line = line.rstrip("\r\n")
            if line.startswith("; See ") and line.endswith(" for more info"):
                lines = []
            lines.append(line)
    number, text, parts, unicode = "", "", 0, False
    in_section = False
    for line in lines:
        key, _, value = line.partition(" = ")
        if line.startswith("["):
            in_section = True
            parts += 1
        elif not in_section:
            continue
        elif key == "Number":
            number = value.strip('"')
        elif key.startswith("Text") and key[4:].isdigit():
            text += bytes.fromhex(value).decode("utf-16-be", errors="replace")
        elif key == "Coding":
            unicode = value.startswith("Unicode")
    return number, text, parts, unicode


def describe(path, sent):
    number, text, parts, unicode = read_backup(path)
    coding = "UCS-2" if unicode else "7-Bit"
    part_word = "Teil" if parts == 1 else "Teile"
    outcome = "gesendet" if sent else "NICHT gesendet (SMSD gab auf)"
    return f"Telefon: an {number} {outcome}, {parts} {part_word}, {coding}: {text}"


def main():
    folders = [(sys.argv[1], True), (sys.argv[2], False)]
    seen = set()
    while True:
        for folder, sent in folders:
            for name in sorted(os.listdir(folder)):
                path = os.path.join(folder, name)
                if path in seen:
                    continue
                seen.add(path)
                print(describe(path, sent), flush=True)
        time.sleep(0.5)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
