// WAV clips: the chunk walk that gives a clip its length.
#include "engine/audio.h"
#include "fuzz/target.h"

QUIZBOLT_FUZZ_TARGET(wav) {
    auto clip = engine::AudioClip::FromBytes(std::vector<unsigned char>(data, data + size), "fuzz");
    if (!clip || !(clip->length() >= 0)) __builtin_trap();
    fuzzing::Executed();
    return 0;
}
