#pragma once

#include "model/ModelAnswer.h"
#include "model/RecordedStep.h"
#include "model/StepKinds.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// The one picture of the learner's script: the steps taken and the state they left.
/// It never sees the script's text; the replay computes where every block sits.
class ScriptModel {
public:
    ScriptModel();

    /// Returns the model to its empty state (no steps, no objects, fixed camera, no music).
    void Reset();

    /// Records one step, changes the state it names and recomputes every block's line.
    /// A negative object means "the most recently added object".
    void RecordEdit(std::int32_t object, std::int32_t kind, std::int32_t mode, std::int32_t lineCount);

    /// Replaces the model with one that recorded the given steps, with a single replay instead
    /// of one per step, so that a long history is restored in time linear in its length (and
    /// the model answer with it, in a single pass over the steps that keeps running totals of
    /// the layout).
    /// Each step's object and line count are recomputed as RecordEdit computes them; lines that
    /// the last replay places are recomputed, the others (a block since deleted or superseded,
    /// an older camera block) keep the step's own line, which is where the replay had left it.
    void Restore(std::span<const RecordedStep> steps);

    /// Number of recorded steps.
    int StepCount() const { return static_cast<int>(m_history.size()); }
    /// The newest step; call only when StepCount() is at least 1.
    const RecordedStep& LastStep() const { return m_history.back(); }
    /// All steps, oldest first.
    const std::vector<RecordedStep>& History() const { return m_history; }
    /// True after the home page and the menus: nothing to select, no arrow.
    bool IsMenuStep() const;
    /// Number of object slots, deleted ones included.
    int ObjectCount() const { return static_cast<int>(m_objectExists.size()); }

    /// Feature bits of an object slot; false for a number that names no slot.
    bool ObjectExists(int object) const { return ReadBit(m_objectExists, object); }
    bool HasAnimation(int object) const { return ReadBit(m_hasAnimation, object); }
    bool HasOperate(int object) const { return ReadBit(m_hasOperate, object); }
    bool HasConflict(int object) const { return ReadBit(m_hasConflict, object); }
    bool HasRandomMove(int object) const { return ReadBit(m_hasRandomMove, object); }

    std::int32_t CurrentObject() const { return m_currentObject; }
    std::int32_t CameraType() const { return m_cameraType; }
    std::int32_t PrevCameraType() const { return m_prevCameraType; }
    std::int32_t SoundState() const { return m_soundState; }
    bool HasGround() const { return m_ground; }
    bool HasIntersectGround() const { return m_intersectGround; }
    bool HasMovableRange() const { return m_movableRange; }

    /// The code of the last step with its object filled in; empty when the step brings none.
    /// With removeCR every CR is dropped, leaving LF line ends.
    std::string GetSnippet(bool removeCR) const;

    /// The script of a learner who did every step so far exactly at its arrows.
    const ModelAnswer& Answer() const { return m_answer; }

private:
    static bool ReadBit(const std::vector<bool>& bits, int object);
    static void WriteBit(std::vector<bool>& bits, int object, bool value);
    static int CameraBlockLines(std::int32_t cameraType);
    void AppendStep(std::int32_t object, std::int32_t kind, std::int32_t mode, std::int32_t line,
                    std::int32_t lineCount);
    void ApplyStateChange(std::int32_t object, std::int32_t kind, StepKinds::Change change);
    bool IsInScript(StepKinds::Presence presence) const;
    const std::vector<bool>* FeatureBits(StepKinds::Presence presence) const;
    /// Whether a block of the group, added by an entry for the object, is in the script now; a
    /// superseded entry never is, and of a group that keeps one block only the newest entry can be.
    bool IsPlaced(const StepKinds::LayoutGroup& group, std::int32_t object, bool superseded, bool newestOfKind) const;
    void Replay();

    // Works out, while a history is appended at once, the line each step had when it was recorded.
    friend class RecordingTimeLines;

    std::vector<RecordedStep> m_history;
    std::int32_t m_currentObject = 0;
    std::int32_t m_cameraType = kCameraFixed;
    std::int32_t m_prevCameraType = kCameraFixed;
    std::int32_t m_soundState = kKindDeleteSoundFile;
    bool m_ground = false;
    bool m_intersectGround = false;
    bool m_movableRange = false;
    std::vector<bool> m_objectExists;
    std::vector<bool> m_hasAnimation;
    std::vector<bool> m_hasOperate;
    std::vector<bool> m_hasConflict;
    std::vector<bool> m_hasRandomMove;
    ModelAnswer m_answer;
};
