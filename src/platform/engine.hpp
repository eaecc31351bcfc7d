#pragma once
// The engine contract: every service of the engine layer that game code may use, one line each:
// its header, what it gives, and when it may be called. Game code (everything outside platform/)
// includes this header, which brings the everyday services (the headers it includes below), or
// one of the headers named here, and nothing else from below; the layer test holds every include
// to this list.
//
//   platform/world.hpp                 World: objects, frames, time, templates, pooled copies (prepared at start-up); Destroy and
//                                      ReturnToPool act at frame end
//   platform/game_object.hpp           GameObject: name, tag, active flag, hierarchy, transform, components; changes act at once;
//                                      PlaceHolder, Follow: a pose kept in a system's arrays, worked out when read
//   platform/behaviour.hpp             Behaviour: the component's steps and notices; timed calls by name on game time
//   platform/tweens.hpp                Tweens (world.GetTweens()): moves, scales, turns, fills, field of view; run after timed calls
//   platform/animator.hpp              Animator: parameters and clips from content; clip events call OnAnimationEvent in the frame
//   platform/camera.hpp                Camera, VisibilityProbe: world to viewport and screen; visibility notices after LateUpdate
//   platform/widgets.hpp               Text, Image, Button, CanvasGroup: widget state; read, set and pressed at any time
//   platform/device.hpp                Device (world.GetDevice()): open a link, show a short notice; logged unless a front end installs one
//   platform/web_request.hpp           WebRequest, WebRequests (world.GetWebRequests()): an HTTPS GET, completed on the world's thread
//   platform/vertical_layout_group.hpp  VerticalLayoutGroup: a widget list's top and bottom margins, as state
//   platform/settings.hpp              Settings (world.GetSettings()): int and float keys, read back at once, written at frame end
//   platform/save_set.hpp              SaveSet (world.GetSaves()): a game's files then its settings, saved as one; SavedFile to join it
//   platform/save_writer.hpp           WrittenFile, SaveNote: a file the save's writer thread writes; its lines logged on the world's thread
//   platform/safe_file.hpp             ReadRegularFile, WriteFileAtomically, KeepAside: files read bounded and never waited on,
//                                      written without following a link and replaced whole; at load and by a save's writer
//   platform/random.hpp                Random (world.GetRandom()): the world's seeded generator; ints half-open, floats inclusive
//   platform/json_limits.hpp           JsonNestsDeeperThan: a nesting limit checked on untrusted JSON before it is parsed;
//                                      Excerpt, JsonExcerpt: a bounded quote of a name or value for an error text;
//                                      AppendJsonString: a string written as the JSON library writes it
//   platform/log.hpp                   Log, LogWarning, LogError: the game's log lines, at any time; LogCapture in tests;
//                                      SetLogClock: the simulated time before each line on standard error
//   platform/paths.hpp                 PersistentDataPath: the running world's data folder (empty: nothing is persisted)
//   platform/math.hpp                  Mathf, Vec2, Vec3, Quat: the engine's conventions (y up, +z forward, degrees)
//   platform/fmath.hpp                 Mathf::Sin, Cos, Atan2 ...: the game's own, the same bits on every build; never std's
//   platform/small_fn.hpp              SmallFn: a callable kept inline, for callbacks held in reused slots without allocating
//   platform/portable.hpp              BitCast, ToChars, FromChars: standard pieces some toolchains lack; kThreads: the build has threads
//   platform/character_controller.hpp  CharacterController: Move, SimpleMove, collide-and-slide; zone notices in the fixed step
//   platform/physics_collider.hpp      Collider: a box or sphere zone or wall on an object; its notices come in the fixed step
//   platform/joystick.hpp              Joystick: the on-screen stick a person, the bot or a test drives; read every frame
//   platform/ad_network.hpp            AdNetwork, AdNetworkListener: the ad mediation SDK; its events come in a later frame
//   platform/path_finder.hpp           PathFinder, PathResult: a request is answered at the start of a later frame, with a status
//   platform/seeker.hpp                Seeker: a walker's one path request in flight; a new one drops the pending one
//   platform/nav/nav_mesh_surface.hpp  NavMeshSurface: the walkable ground; makes the mesh and path finder at creation (scene)
//   platform/nav/nav_obstacle.hpp      NavObstacle: a box walkers go around, baked into the mesh at world start (scene)
//   platform/nrbf/class_map.hpp        nrbf::ClassMap: a save record's .NET class and members, declared once per record type
//   platform/nrbf/reader.hpp           nrbf::Reader: reads a save file's stream into records; strict (untrusted input), at load
//   platform/nrbf/writer.hpp           nrbf::Writer: writes records as a save file's stream, as the reference formatter does
//   platform/nrbf/json.hpp             nrbf::ToJson, FromJson: save records as JSON, for the save tools and content defaults
#include "platform/animator.hpp"
#include "platform/behaviour.hpp"
#include "platform/camera.hpp"
#include "platform/device.hpp"
#include "platform/game_object.hpp"
#include "platform/json_limits.hpp"
#include "platform/log.hpp"
#include "platform/fmath.hpp"
#include "platform/math.hpp"
#include "platform/paths.hpp"
#include "platform/random.hpp"
#include "platform/save_set.hpp"
#include "platform/settings.hpp"
#include "platform/tweens.hpp"
#include "platform/vertical_layout_group.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
