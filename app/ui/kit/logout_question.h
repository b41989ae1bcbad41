#pragma once

// The question asked before logging out, from home or from the settings page: the guest offline
// session is told its data stays on the device, a cloud session that its data stays in the cloud.
// It answers true for "Log Out" and false for "Cancel" or a dismissal.

#include "ui/kit/dialog_description.h"

DialogDescription logoutQuestion(bool offline);
