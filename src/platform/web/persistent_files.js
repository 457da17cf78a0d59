// The web build's files, set up before the game's main() runs (linked with --pre-js):
// - the program's file is /game/<program> (readlink of /proc/self/exe names it), so the program
//   folder is /game/, where the page's data package puts what ships beside the program;
// - the home folder, the working folder (snapshots) and the profile files in ~/.config live in the
//   browser's IndexedDB: loaded before main() and saved after every file written there is closed.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var home = '/home/web_user';
  var program = (Module['thisProgram'] || 'program').replace(/^.*\//, '');
  FS.mkdirTree('/game');
  FS.mkdirTree('/proc/self');
  FS.symlink('/game/' + program, '/proc/self/exe');
  FS.mkdirTree(home);
  FS.mount(IDBFS, {}, home);
  FS.chdir(home);

  var saving = false, savePending = false;
  function save() {
    if (saving) {
      savePending = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) err('orbanix: saving files failed: ' + error);
      if (savePending) {
        savePending = false;
        save();
      }
    });
  }
  var close = FS.close;
  FS.close = function (stream) {
    var written = (stream.flags & 3) !== 0 && typeof stream.path === 'string' && stream.path.indexOf(home + '/') === 0;
    var result = close.apply(this, arguments);
    if (written) save();
    return result;
  };

  addRunDependency('orbanix-saved-files');
  FS.syncfs(true, function (error) {
    if (error) err('orbanix: loading saved files failed: ' + error);
    removeRunDependency('orbanix-saved-files');
  });
});
