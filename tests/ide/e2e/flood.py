# Opens idle connections to a port and holds them: how many the server closed at once is
# printed after a second, how many it closed in all after the hold; then it keeps them until
# it is ended.
# usage: flood.py PORT COUNT HOLD_SECONDS REPORT_FILE
import resource
import socket
import sys
import time

port, count, hold, report = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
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
