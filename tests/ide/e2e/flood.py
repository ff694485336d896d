# Opens idle connections to the port a process listens on and holds them: how many the server
# closed at once is written after a second, how many it closed in all after the hold; then it
# keeps them until it is ended.
# usage: flood.py PID COUNT HOLD_SECONDS REPORT_FILE
import os
import resource
import socket
import sys
import time

pid, count, hold, report = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]


def listening_port(pid):
    """The port of the first TCP socket of the process that listens on 127.0.0.1."""
    inodes = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    with open(f"/proc/{pid}/net/tcp") as table:
        for row in table.readlines()[1:]:
            fields = row.split()
            local, state, inode = fields[1], fields[3], fields[9]
            if state == "0A" and inode in inodes and local.startswith("0100007F:"):
                return int(local.split(":")[1], 16)
    return None


port = listening_port(pid)
if port is None:
    sys.exit(f"process {pid} listens on no port of 127.0.0.1")
_, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

held, failed = [], 0
for _ in range(count):
    try:
        held.append(socket.create_connection(("127.0.0.1", port), timeout=2))
    except OSError:
        failed += 1


def closed(connection):
    connection.setblocking(False)
    try:
        return connection.recv(1) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True


def say(text):
    with open(report, "a") as out:
        out.write(text + "\n")


time.sleep(1)
say(f"opened {len(held)} failed {failed} closed_at_once {sum(map(closed, held))}")
time.sleep(hold)
say(f"closed_after_hold {sum(map(closed, held))}")
while True:
    time.sleep(60)
