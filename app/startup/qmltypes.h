#pragma once

class QQmlEngine;

namespace tesyra::core {
class ApplicationInterface;
}

namespace tesyra::startup {

// Which program's type table: the designer leaves out the three types that
// only the learner's pages use (TopicStatus, StatusBar, CalculatorStateMachine).
enum class Program { Learner, Designer };

// The module every page imports as Tesyra.
inline constexpr const char* cst_module_uri = "com.tesyra";
inline constexpr int cst_module_major = 1;
inline constexpr int cst_module_minor = 0;

// Registers the first type of the module, ElapsedTimer.
void registerFirstQmlType();

// Registers the rest of the module's table, in order, after ElapsedTimer.
void registerQmlTypes(Program program);

// Both of the above: the whole table of a program. For tests and tools that
// need exactly the programs' types without a facade.
void registerAllQmlTypes(Program program);

// The root context properties and the registration, in the order of a
// start-up pass: "appInterface", the default locale English (United States),
// the configuration sections, the collections, "logManager", ElapsedTimer,
// "textSpeech", then the rest of the type table. The objects stay owned by
// the caller and must outlive the engine.
void publishToEngine(QQmlEngine& engine, core::ApplicationInterface& facade, Program program);

// Adds the file-icon image provider "iconProvider" to the engine, which
// owns it from then on.
void installImageProvider(QQmlEngine& engine);

} // namespace tesyra::startup
