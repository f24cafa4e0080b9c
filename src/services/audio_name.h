#pragma once

#include <cstdint>

// The sound cues; each value is the index of its clip in AudioManager::soundAudioClipArray.
enum class AudioName : int32_t {
    Menu_Play = 0,
    Menu_Ballot_Paper = 1,
    Menu_Ballot_Box = 2,
    Menu_Back_Pause_Exit = 3,
    Game_Pawn_Out_Of_House = 4,
    Game_Pawn_Reach_The_Chair = 5,
    Game_Another_Player_Cut_Me = 6,
    Game_Cut_Another_Player_1 = 7,
    Game_Cut_Another_Player_2 = 8,
    Game_Win_GameEnd = 9,
};

constexpr int AUDIO_NAME_COUNT = 10;
