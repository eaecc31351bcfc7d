// The tests read settings from the environment (ORCHARDINE_CONTENT, TMPDIR): the process's own.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var key in process.env) ENV[key] = process.env[key];
});
