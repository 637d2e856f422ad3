// The replies a command waits for. Each raises its flag when it arrives;
// whoever waits clears the flag first, so that only an answer given after
// that counts.
#pragma once

struct ReplyFlags {
    enum MessageType {
        msg_ONLINE, msg_VERSION, msg_SETUP, msg_SETUP2, msg_SETUPD,
        msg_WRITTEN, msg_WRITING, msg_ERROR,
        msg_types  // the count: keep it last
    };
};
