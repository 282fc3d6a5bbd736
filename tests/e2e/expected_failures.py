"""Flows that fail today because of a fault of the program, each with the fault.

A flow named here is run as every other flow; its failure is counted as expected and its
screenshots are kept. When it passes, the runner counts it as failed so that its line is
removed here: delete the flow's line once the fault is mended.
"""

EXPECTED_TO_FAIL = {

    "2-drawn-wall": "the first Update after a start guesses no boundary conditions",

}
