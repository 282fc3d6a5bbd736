"""Flows that fail today because of a fault of the program.

Each line: the flow, the fault, and a piece of the failure message that shows the flow failed
at that fault (a failure with any other message counts as a real failure). The flow still runs
and its screenshots are kept. When it passes, the runner counts it as failed so that the line
is removed: delete the flow's line once the fault is mended.
"""

EXPECTED_TO_FAIL = {

}
