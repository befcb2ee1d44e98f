#pragma once

#include <cstdint>
#include <type_traits>

/** Indices into `ShapeGeneratorParams::SG_VPG`. */
enum ZelmVpg
{
    ZELM_VPG_VST = 0,    // host parameter index
    ZELM_VPG_PRESET = 1, // preset slot
    ZELM_VPG_GROUP = 2,  // group number
    ZELM_VPG_LOCK = 3,   // lock set
    ZELM_VPG_COUNT = 4
};

/** The eighteen modulation inputs of a generator, by slot. */
enum ShapeGeneratorInput
{
    SGI_IN = 0,
    SGI_SLIDE_UP,
    SGI_SLIDE_DOWN,
    SGI_INERTIA,
    SGI_MORPH,
    SGI_RATE,
    SGI_SYNC,
    SGI_LFO_REC,
    SGI_RETRIG,
    SGI_RESYNC,
    SGI_ATTACK,
    SGI_DECAY,
    SGI_SUSTAIN,
    SGI_RELEASE,
    SGI_ENV_TRIG,
    SGI_OTHER,
    SGI_PROC,
    SGI_MIXER,
    SGI_COUNT
};

/** Every saved setting of one shape generator plus the evaluator's run-time values. Saved fields
    are named after their long XML keys. Plain data without pointers: copying the record is a
    full copy. Belongs to its `ShapeGenerator`; read and written on the audio thread, the editor
    works on copies. */
struct ShapeGeneratorParams
{
    static constexpr int textSize = 128;
    static constexpr int colourCount = 13;
    static constexpr int displayParamCount = 64;
    static constexpr int displayGroupCount = 4;
    static constexpr int trailLength = 8;

    int32_t ID_RK;
    int32_t ID_LV; // negative: the parameter generator of an FX slot
    int32_t ID_FX;
    int32_t ID_SG;
    char SG_NAME[textSize];        // UTF-8, zero-terminated
    char SG_FINAL_LABEL[textSize]; // UTF-8, zero-terminated
    int32_t SG_MODE;
    float SG_GUI_POS_CURRENT_IN;
    float SG_GUI_POS_CURRENT_OUT;
    float SG_GUI_POS_FOLLOW_OUT;
    float SG_GUI_POS_DEFAULT;
    bool valuesChanged; // positions written back; read and cleared by the GUI feed
    bool shapeChanged;  // current shape rebuilt; read and cleared by the GUI feed
    bool SG_IS_MASTER;
    bool SG_IS_CONNECTED_TO_MASTER;
    bool rackRunFlag; // cleared for every generator by the rack
    int32_t SG_VPG[ZELM_VPG_COUNT];
    int32_t hostParameterPosition; // position in the host-parameter list, -1 when none
    int32_t CONNECTED_TO_PARENT_SG;
    int32_t CONNECTED_TO_PARENT_LV;
    int32_t CONNECTED_TO_CHILD_GUI_FOLLOW_SG;
    int32_t CONNECTED_TO_CHILD_GUI_FOLLOW_LV;
    int32_t CONNECTED_TO_CHILD_FX_LABEL_LV;
    int32_t CONNECTED_TO_CHILD_FX_LABEL_FX;
    int32_t CONNECTED_TO_CHILD_FX_LABEL_SG;
    uint32_t SG_COLOR[colourCount]; // ARGB, 0 = not set
    int32_t SG_COLOR_DEFAULT;
    float FFX_PARAM[displayParamCount];
    bool FFX_GROUP[displayGroupCount];
    bool editorLayer; // the rack's editor-layer generators; presets pass over them
    float trailPosition[trailLength];
    float trailValue[trailLength];
    float trailIntensity[trailLength];
    int32_t trailIndex;
    bool recordingActive;
    bool trailExtra;
    int32_t trailSampleCount;
    int32_t trailInterval;
    bool trailUpdated;
    bool hostForced;
    bool spareFlag1;
    bool spareFlag2;
    bool SG_GENERATES_ZELM_TRIGS;
    float SG_GUI_X;
    float SG_GUI_Y;
    float SG_GUI_W;
    float SG_GUI_H;
    float SG_MASTER_GUI_X;
    float SG_MASTER_GUI_Y;
    float SG_MASTER_GUI_W;
    float SG_MASTER_GUI_H;
    float SG_MASTER_FINAL_LABEL_X;
    float SG_MASTER_FINAL_LABEL_Y;
    float SG_MASTER_FINAL_LABEL_HSIZE;
    float SG_MASTER_FINAL_LABEL_FONT;
    float SG_MASTER_FINAL_UNIT_X;
    float SG_MASTER_FINAL_UNIT_Y;
    float SG_MASTER_FINAL_UNIT_HSIZE;
    float SG_MASTER_FINAL_UNIT_FONT;
    float editorPlace[4]; // unsaved x, y, width, height of the shape editor
    bool mixKnob;         // knob-layout flags of the FX slot's parameter set-up
    bool onSwitch;
    bool pendingLoad; // taken and cleared by the processor's pending-load step
    float editorValue;
    double sampleRate;
    int32_t blockSize;
    int32_t SG_SYNC; // rate mode
    int32_t SG_SYNC_PARENT;
    double SG_SYNC_BAR_IN_SECOND;
    double phase;          // passes; only the fraction addresses the shape
    double barLockedPhase; // phase without speed scaling and retriggering
    double phaseStep;      // phase increase per sample at speed 1
    bool SG_STICK_SECOND_LFO_TO_HOST;
    bool resyncRequest;
    bool retrigArmed;
    int32_t SG_GRID_XY_LINK;
    int32_t SG_GRID_X; // 2..64
    int32_t SG_GRID_Y; // 2..64
    int32_t SG_GRID_SNAP;
    int32_t SG_PENCIL_MODE;
    int32_t SG_GUI_SHOWS_AS;
    int32_t SG_GUI_SHOWS_IS;
    int32_t SG_GUI_SHOWS_AS_FORCED;
    float SGC_GUI_CURRENT_IN[SGI_COUNT];
    float SGC_GUI_CURRENT_OUT[SGI_COUNT];
    float SGC_GUI_FOLLOW_OUT[SGI_COUNT]; // entry SGI_MORPH is the morph position
    int32_t SGC_P[SGI_COUNT];            // ID_SG of the feeding generator, -1 when none
    int32_t SG_SHAPE_MORPH_MODE;         // 0 nearest shape, 1 eased morph, other linear morph
    float editorValues[4];
    int32_t SG_UNIT; // display type for the value formatter
    float METAFLOAT[2];
    int32_t METAINT[2];
    bool METABOOL[1];
};

static_assert (std::is_trivially_copyable_v<ShapeGeneratorParams>,
               "generator copies copy the record as plain bytes");

/** True when a generator with lock set `lockSet` (0..6, naming a set of the lock groups 0, 1
    and 2) is locked while the rack's lock group is `lockGroup`. A group outside 0..2 (the rack
    uses -1 for none) locks nothing; a lock set outside 0..6 is never locked. */
bool isLockedUnderGroup (int lockSet, int lockGroup) noexcept;

/** Moves the record's parent link and its follow link from generator (oldLV, oldSG) to
    (newLV, newSG); links to any other generator stay. */
void relinkParentLinks (ShapeGeneratorParams& p, int32_t oldLV, int32_t oldSG, int32_t newLV,
                        int32_t newSG) noexcept;
