#pragma once
// The engine contract: every service of the engine layer that game code may use. Game code
// includes this header (or the single headers it names) and nothing else from below.
//
//   World            owns objects; Step()/RunFor(); time (game, real, frame, time scale);
//                    Instantiate(template) builds a copy now; Destroy() takes effect at frame end.
//                    TakeFromPool(template) reuses an idle copy; ReturnToPool() parks it at frame end.
//   GameObject       name, tag, active flag, parent/children, transform, components.
//   Behaviour        Awake, Start, Update, LateUpdate, FixedUpdate, OnEnable/OnDisable, OnDestroy,
//                    OnApplicationPause, visibility, trigger and contact notices; timed calls by
//                    name (Invoke, InvokeRepeating, CancelInvoke, IsInvoking) on game time.
//   Tweens           world.GetTweens(): moves, jumps, scales, rotations, fills, field of view;
//                    eases, callbacks, kill with or without completing, chains.
//   Animator         parameters and clips from content; events call OnAnimationEvent handlers.
//   Camera           field of view, world-to-viewport and world-to-screen; VisibilityProbe.
//   Text, Image, Button, CanvasGroup   widget state; RectTransform places a widget on the screen.
//   Device           world.GetDevice(): open a link, show a short notice (logged unless a front
//                    end installs a device).
//   Settings         world.GetSettings(): integer and float keys, saved at the end of the frame.
//   Random           world.GetRandom(): integers half-open, floats inclusive, seeded.
//   Log              Log, LogWarning, LogError; LogCapture in tests.
//   PersistentDataPath  the data folder of the running world.
//   Mathf, Vec2, Vec3, Quat   math with the engine's conventions (y up, +z forward, degrees).
#include "platform/animator.hpp"
#include "platform/behaviour.hpp"
#include "platform/camera.hpp"
#include "platform/device.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/paths.hpp"
#include "platform/random.hpp"
#include "platform/settings.hpp"
#include "platform/tweens.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
