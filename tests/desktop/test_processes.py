"""The program starts no other program and leaves nothing running: with no session bus it
goes without one, and where the session runs one it uses that one."""

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
QUESTION = "Tabli beände"


class ProcessesTest(desktop.DesktopTestCase):

    def run_through_exit_question(self, check):
        """Starts the program, opens the exit question (Qt's accessibility reaches for the
        session bus while it is built), calls check(program) and ends with "Möu"."""
        program = self.start_program()
        main = program.wait_titled(CAPTION)
        main.activate()
        main.key("alt+d", "b")
        question = program.wait_titled(QUESTION)
        desktop.wait_until(lambda: self.desktop.active_window() == question,
                           message=lambda: "the question to become active\n" + program.describe())
        check(program)
        question.key("Return")
        self.assertEqual(program.wait_exit(), 0, program.describe())
        self.assertEqual(self.desktop.leftovers(), [], "processes left after the program ended")

    def others(self, program):
        return [entry for entry in self.desktop.leftovers() if entry[0] != program.pid]


class WithoutSessionBusTest(ProcessesTest):

    def test_no_process_is_started(self):
        self.run_through_exit_question(
            lambda program: self.assertEqual(self.others(program), [],
                                             "processes started beside the program"))


class WithSessionBusTest(ProcessesTest):
    session_bus = True

    def test_the_running_bus_is_used(self):
        def check(program):
            self.assertEqual(self.others(program), [], "processes started beside the program")
            desktop.wait_until(lambda: program.pid in self.desktop.session_bus_pids(),
                               message="the program on the session bus")
        self.run_through_exit_question(check)


if __name__ == "__main__":
    desktop.main()
