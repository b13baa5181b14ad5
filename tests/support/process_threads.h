// The threads of the test's process, to see that the plug-in ends the ones it starts.
#pragma once

// Every thread of this process. The system's listener for device notices, which Wine
// starts at the first RegisterDeviceNotification and keeps for the process's life,
// is started before the first count, so that it is counted every time or never.
int threads_of_this_process();
