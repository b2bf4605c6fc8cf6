// The set-up phase of a frame: while it is on, every "=" to a channel variable is
// sent to the host at once as a key.
#pragma once

// False at load; set by "begin_setup", cleared by "end_setup" and by the generation
// driver before every frame.
extern bool global_setup_phase;
