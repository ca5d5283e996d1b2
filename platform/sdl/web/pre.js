// The game decodes its own pictures and sounds: the browser must not decode the packed files
// again at load (its audio decoding never finishes in some browsers, and the game would not start).
Module['noImageDecoding'] = true;
Module['noAudioDecoding'] = true;
