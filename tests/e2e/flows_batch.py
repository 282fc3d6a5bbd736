"""Flow 8: batch jobs started on a desktop, as a script at a person's session starts them."""

import os
import time

from desktop import FlowFailure, wait_until
from flows import MAIN_TITLE, flow

BATCH_TITLE = "BATCH JOB STARTED"
FAILED_TITLE = "BATCH JOB FAILED"
BOX_TITLE = "Information"
FINISHED_TITLE = "Calculation finished"
COUNTDOWN = 10  # seconds between the end of a run and the end of a job without "nowait"
# What a job on the display may take beyond its run before it has ended.
END_SLACK = 5  # seconds


def read_log(d):
    with open(os.path.join(d.work, "BatchLog.txt"), "rb") as f:
        return f.read().decode("cp1252")


def program_output(d, since=0):
    """What the program wrote to standard output and standard error, from byte `since` of the
    flow's record of them (the program writes to it directly, so it is current)."""
    with open(os.path.join(d.artifacts, "program-output.txt"), "rb") as f:
        f.seek(since)
        return f.read().decode("utf-8", "replace")


def job_ends(d, what, status, within, since="its start"):
    """Waits for the program to end within `within` seconds and checks its exit status."""
    try:
        wait_until(f"{what} to end", lambda: not d.program_running(), within)
    except FlowFailure:
        d.screenshot("job-still-running")
        raise FlowFailure(f"{what} has not ended {within:.1f} s after {since}; the windows left: "
                          + ", ".join(repr(w.title.strip()) for w in d.windows()))
    if d.app.returncode != status:
        raise FlowFailure(f"{what} ended with status {d.app.returncode}, not {status}")


# Jobs refused or failed once their data file is read: the arguments, the exit status once the
# person has closed the program, and a line of the reason.
FAILED_JOBS = (
    (("wallcorner.DAT", "s", "y", "wallcorner.QDP"), 2,
     "y - Refused: the output temperature field wallcorner.QDP would overwrite"),
    (("wall.DAT", "s", "y", "WALL.dat", "nowait"), 2,
     "y - Refused: the output temperature field WALL.dat would overwrite"),
    (("transient.DAT", "t", "1h", "y", "transient.fun", "nowait"), 2,
     "y - Refused: the output temperature field transient.fun would overwrite"),
    (("wall.DAT", "s", "x", "nothere.Tij", "nowait"), 1,
     "Batch job not started: the temperature field nothere.Tij was refused"),
    (("broken.DAT", "s", "nowait"), 1, "Batch job not started: the file BROKEN.DAT could not be read."),
    # The output file the data file asks for is a named pipe.
    (("result.DAT", "s", "nowait"), 1,
     "Batch job not started: the data file asks for the output file RESULT.OUT, but"),
    # A steady run of a model with a time function is refused at the start of its run.
    (("transient.DAT", "nowait"), 1, "Cannot start steady-state simulation. A boundary condition depends on time."),
)


def failed_job_says_why(d, label, args, status, reason):
    """A failed job on the display: a box a person sees on top says why, the batch window is
    captioned as failed, lists the reason and counts nothing down as finished, not even after
    its button; the program stays open once the box is closed, and ends with the job's status
    when the person closes it, without offering to rewrite the field beside the data file with
    the field the job never computed."""
    what = "nodra " + " ".join(args)
    tij = os.path.join(d.work, "WALL.Tij")
    with open(tij, "rb") as f:
        field = f.read()
    d.app_log.flush()
    start = os.path.getsize(os.path.join(d.artifacts, "program-output.txt"))
    d.start_program(*args)
    box = d.wait_on_top(f"the box of {what}", timeout=20, title=BOX_TITLE)
    d.control("label", lambda n: reason in n, window=BOX_TITLE, timeout=5)
    d.wait_window("the batch window", timeout=5, title=FAILED_TITLE)
    d.control("label", lambda n: n.startswith("Batch job failed"), window=FAILED_TITLE, timeout=5)
    if d.a11y.find("label", lambda n: "finished" in n or "will close" in n, FAILED_TITLE):
        d.screenshot("failed-job-finished")
        raise FlowFailure(f"the batch window of {what} says the job finished or that the program will close")
    d.screenshot(label)
    d.activate(box)
    d.key("Return")
    d.wait_no_window(title=BOX_TITLE, timeout=5)
    # The batch window's button closes it; nothing counts down afterwards.
    d.click_control("push button", "Close", window=FAILED_TITLE)
    d.wait_no_window(title=FAILED_TITLE, timeout=5)
    time.sleep(1.5)
    if not d.program_running():
        raise FlowFailure(f"{what} ended after its box; it should stay open for the person to read why")
    said = program_output(d, start)
    if "seconds to shutdown" in said or "Simulation finished" in said:
        raise FlowFailure(f"{what} counted down after it failed:\n" + said)
    # The pointer leaves the title bar the last close clicked: a move onto the spot it is on
    # would wait for ever.
    d.xdotool("mousemove", d.width // 2, d.height - 3)
    d.close(d.window(starts=MAIN_TITLE))
    job_ends(d, what, status, 5, since="the main window closed")
    with open(tij, "rb") as f:
        if f.read() != field:
            raise FlowFailure(f"closing after {what} rewrote WALL.Tij with a field no run computed")


@flow("8-batch-on-display")
def batch_on_display(d):
    """Jobs on the display: a steady job with "nowait" writes its field and ends at once with
    status 0; a table of jobs refused or failed after their data file is read (an output field
    that would overwrite a file of the job, a field to start from that is not there, a file that
    is no data file, an output file that is a named pipe, a steady run of a model with a time
    function) each says why in a box and in the batch window, counts nothing down and stays
    open; a job without "nowait" counts down in the batch window beside the finished solve
    window and ends ten seconds after its run with status 0. Then a command line with an option that is no number: its box says why, the same
    reason is on standard error while the box is still up, and the program stays open."""
    d.copy_in("wall.DAT", "transient.DAT", "transient.fun", "wallcorner.DAT", "wallcorner.QDP")
    with open(os.path.join(d.work, "broken.DAT"), "w") as f:
        f.write("not a data file of this program\n")
    # The wall, asking for an output file that is a named pipe.
    with open(os.path.join(d.work, "wall.DAT"), "rb") as f:
        wall = f.read()
    answers = b"Answers and output file:Y :Y :Y :N"
    if answers not in wall:
        raise FlowFailure("wall.DAT has no line " + answers.decode())
    with open(os.path.join(d.work, "result.DAT"), "wb") as f:
        f.write(wall.replace(answers, b"Answers and output file:Y :Y :Y :Y\r\nOutput file:RESULT.OUT"))
    os.mkfifo(os.path.join(d.work, "RESULT.OUT"))

    d.start_program("wall.DAT", "s", "nowait", "y", "wall.Tij")
    job_ends(d, "the nowait job", 0, 15)
    if not os.path.exists(os.path.join(d.work, "wall.Tij")):
        raise FlowFailure("the nowait job ended without writing wall.Tij")
    if "Calculation stopped at" not in read_log(d):
        raise FlowFailure("the nowait job's log has no end of the run:\n" + read_log(d))
    # The field beside the data file stays: closing after a failed job must not offer it for
    # rewriting (the default answer would replace it with a field no run computed).
    os.rename(os.path.join(d.work, "wall.Tij"), os.path.join(d.work, "WALL.Tij"))

    for k, (args, status, reason) in enumerate(FAILED_JOBS, 1):
        failed_job_says_why(d, f"failed-job-{k}", args, status, reason)
    log = read_log(d)
    if "Cannot start steady-state simulation" not in log:
        raise FlowFailure("the refused job's log does not say why:\n" + log)

    d.start_program("wall.DAT", "s")
    d.wait_window("the run to finish", timeout=20, title=FINISHED_TITLE)
    finished = time.monotonic()
    d.wait_window("the batch window", timeout=5, title=BATCH_TITLE)
    d.control("label", lambda n: n.startswith("Simulation finished. "), window=BATCH_TITLE, timeout=5)
    d.screenshot("countdown")
    time.sleep(max(COUNTDOWN - 3 - (time.monotonic() - finished), 0))
    if not d.program_running():
        raise FlowFailure(f"the job without nowait ended {time.monotonic() - finished:.1f} s after its run, "
                          f"before its {COUNTDOWN} s countdown")
    job_ends(d, "the job without nowait", 0, COUNTDOWN + END_SLACK - (time.monotonic() - finished),
             since=f"{time.monotonic() - finished:.1f} s into its countdown")

    # A refused command line: the script that started the program learns why at once, not
    # only once a person has closed the box.
    d.app_log.flush()
    start = os.path.getsize(os.path.join(d.artifacts, "program-output.txt"))
    d.start_program("wall.DAT", "optstep", "abc", "nowait")
    box = d.wait_window("the box of the refused command line", timeout=20, title=BOX_TITLE)
    reason = "optstep Wrong parameter: optstep."
    d.control("label", lambda n: reason in n, window=BOX_TITLE, timeout=5)
    d.screenshot("refused-command-line")
    try:
        wait_until("the reason on standard error", lambda: reason in program_output(d, start), 3)
    except FlowFailure:
        raise FlowFailure("the box of the refused command line is up, but standard error does not say why:\n"
                          + program_output(d, start))
    d.activate(box)
    d.key("Return")
    d.wait_no_window(title=BOX_TITLE, timeout=5)
    time.sleep(1)
    if not d.program_running():
        raise FlowFailure("the program ended after the box of a refused command line; it should stay open")
