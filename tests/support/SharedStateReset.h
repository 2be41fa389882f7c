#pragma once

// Puts the shared variables back to their start values (the windows excepted).
void ResetSharedState();
