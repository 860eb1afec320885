// progress_window.h — the small sheet that shows which plot is being made
// and carries the cancel button.
#pragma once

/// Builds and activates the sheet; fixes the origin of the job label.
void show_progress_window();
/// Shows the title of the job about to be made.
void show_job_label(const char* title);
/// Polls the cancel button; returns 1 when it was pressed and the user
/// confirmed the question, else 0. The busy indicator moves on by one step.
int cancel_requested();
/// True once a poll returned 1: the run ends, and the plot being made when
/// the user confirmed is not kept.
bool run_cancelled();
/// Takes the sheet down.
void hide_progress_window();
